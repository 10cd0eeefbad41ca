#pragma once

#include <QString>

#include <stdexcept>
#include <utility>

class Dialogs;

// An unexpected failure inside a guarded step; `description` is what the
// error report shows first.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }
    const QString &description() const { return m_description; }

private:
    QString m_description;
};

// The address the report asks the user to mail a screenshot to.
QString supportEmail();

// Description, CR LF, location, "at line ", step, CR CR, the mail request.
QString errorReportText(const QString &description, const QString &location, int step);

// Runs the numbered steps of one guarded procedure. A step that throws is
// reported through the dialog seam and abandoned; the caller goes on with
// its next step.
class Guard
{
public:
    Guard(Dialogs &dialogs, QString location)
        : m_dialogs(dialogs), m_location(std::move(location))
    {
    }

    // Runs `body` as step `number`. True when it ran to its end.
    template<typename Body>
    bool step(int number, Body &&body)
    {
        m_step = number;
        try {
            std::forward<Body>(body)();
            return true;
        } catch (const Failure &failure) {
            report(failure.description());
        } catch (const std::exception &error) {
            report(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            report(QString());
        }
        return false;
    }

    int currentStep() const { return m_step; }
    const QString &location() const { return m_location; }
    Dialogs &dialogs() const { return m_dialogs; }

private:
    void report(const QString &description);

    Dialogs &m_dialogs;
    QString m_location;
    int m_step = 0;
};

// Location strings of the guarded procedures.
namespace Location {
inline const QString FormLoad = QStringLiteral("in Numeriq2021/08/31.Form1.Form_Load ");
inline const QString BrowseOutputFolder = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton10_Click ");
inline const QString AddFiles = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton1_Click ");
inline const QString AddAllFilesInFolder = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton3_Click ");
inline const QString ClearList = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton9_Click ");
inline const QString AddZero = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton4_Click ");
inline const QString RemoveZero = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton5_Click ");
inline const QString PreviewRename = QStringLiteral("in Numeriq2021/08/31.Form1.PreviewRename ");
inline const QString AutoAddZero = QStringLiteral("in Numeriq2021/08/31.Form1.autoAddZero ");
inline const QString StartRenaming = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton2_Click ");
inline const QString LoadSamples = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton7_Click ");
inline const QString Help = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton8_Click ");
inline const QString FolderWalk = QStringLiteral("in Corvatile2021/08/31.AddFolder.GetSubDirectories2016 ");
} // namespace Location
