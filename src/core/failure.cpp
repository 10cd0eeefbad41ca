#include "core/failure.h"

QString supportEmail()
{
    return QStringLiteral(ZEROFOLD_SUPPORT_EMAIL);
}

QString errorReportText(const QString &description, const QString &location, int step)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ")
        + QString::number(step) + QStringLiteral("\r\r")
        + QStringLiteral("Please email screenshot of this message to ") + supportEmail();
}

void Guard::report(const QString &description)
{
    if (m_report)
        m_report(errorReportText(description, m_location, m_step));
}
