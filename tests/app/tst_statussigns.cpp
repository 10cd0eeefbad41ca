// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Each kind of preview row that is not written has a sign of its own, told
// apart by its shape alone; a row that replaces a file keeps the
// information sign.
#include "app/listviews.h"
#include "app/statusicons.h"
#include "controller/previewmodel.h"

#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <QTest>

namespace {

const QList<RowStatus> kRefused = {RowStatus::Clash, RowStatus::Protected, RowStatus::Input,
                                   RowStatus::NotAFile, RowStatus::Unwritable};

// Where the sign covers its square, whatever its colours.
QImage shape(const QIcon &icon, int side)
{
    const QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
    QImage mask(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mask.setPixel(x, y, qAlpha(image.pixel(x, y)) > 127 ? 0xffffff : 0);
    return mask;
}

double differingShare(const QImage &a, const QImage &b)
{
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return double(differ) / (a.width() * a.height());
}

struct Probe : PreviewStatusDelegate
{
    using PreviewStatusDelegate::initStyleOption;
    using PreviewStatusDelegate::PreviewStatusDelegate;
};

} // namespace

class TestStatusSigns : public QObject
{
    Q_OBJECT
private slots:
    void shapesDiffer_data();
    void shapesDiffer();
    void eachRowItsSign();
};

void TestStatusSigns::shapesDiffer_data()
{
    QTest::addColumn<int>("side");
    // The list's rows are small; a screen at twice the scale asks for more.
    QTest::newRow("row size") << 14;
    QTest::newRow("double scale") << 28;
}

void TestStatusSigns::shapesDiffer()
{
    QFETCH(int, side);
    for (qsizetype i = 0; i < kRefused.size(); ++i) {
        QVERIFY(!refusalIcon(kRefused[i]).isNull());
        for (qsizetype j = i + 1; j < kRefused.size(); ++j) {
            const double share = differingShare(shape(refusalIcon(kRefused[i]), side),
                                                shape(refusalIcon(kRefused[j]), side));
            QVERIFY2(share > 0.15, qPrintable(QString("%1 and %2 differ in %3 of their square")
                                                  .arg(int(kRefused[i])).arg(int(kRefused[j])).arg(share)));
        }
    }
    QVERIFY(refusalIcon(RowStatus::Replaces).isNull());
    QVERIFY(refusalIcon(RowStatus::New).isNull());
}

void TestStatusSigns::eachRowItsSign()
{
    ListView view;
    PreviewModel model;
    const QList<RowStatus> statuses = QList<RowStatus>{RowStatus::New, RowStatus::Replaces,
                                                       RowStatus::Unchanged} + kRefused;
    QStringList paths;
    std::vector<RowCheck> checks;
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        paths << QString("/in/a%1.txt").arg(i);
        checks.push_back({statuses[i], StatusDetail::None});
    }
    model.setPlan(Plan(paths, "/out"));
    model.setChecks(1, checks);
    view.setModel(&model);
    Probe delegate;
    const QImage information = view.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16).toImage();
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        QStyleOptionViewItem option;
        option.widget = &view;
        delegate.initStyleOption(&option, model.index(int(i), 0));
        const RowStatus status = statuses[i];
        if (isRefused(status))
            QCOMPARE(option.icon.cacheKey(), refusalIcon(status).cacheKey());
        else if (status == RowStatus::Replaces)
            QCOMPARE(option.icon.pixmap(16).toImage(), information);
        else
            QVERIFY(option.icon.isNull());
        // The tooltip names the status first.
        const QString tip = model.data(model.index(int(i), 1), Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith(PreviewModel::statusWord(status) + '\n'), qPrintable(tip));
        // A screen reader hears the same with each cell, a refusal's reason too.
        for (const int column : {0, 1}) {
            const QString said = model.data(model.index(int(i), column), Qt::AccessibleDescriptionRole).toString();
            QVERIFY2(said.startsWith(PreviewModel::statusWord(status) + '.'), qPrintable(said));
            QCOMPARE(said.contains(QLatin1String("Not written: ")), isRefused(status));
        }
    }
    // A row not checked yet says nothing of a status.
    model.setPlan(Plan(paths, "/out"));
    QCOMPARE(model.data(model.index(0, 0), Qt::AccessibleDescriptionRole).toString(), QString());
    QCOMPARE(PreviewModel::statusWord(RowStatus::Unwritable), QString("Cannot be written"));
}

QTEST_MAIN(TestStatusSigns)
#include "tst_statussigns.moc"
