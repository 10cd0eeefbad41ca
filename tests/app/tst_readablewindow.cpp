// The window read by everyone: paths cut in the middle with their whole
// text in tooltips, columns a user can fit and narrow, contrast in light and
// dark palettes, accessible names, and the scroll area on small screens.
#include "support/windowfixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>

class TestReadableWindow : public QObject
{
    Q_OBJECT
private slots:
    void pathsCutInTheMiddle();
    void columnsFitAndNarrow();
    void firstRunFolder_data();
    void firstRunFolder();
};

void TestReadableWindow::pathsCutInTheMiddle()
{
    WindowFixture f;
    f.settings->writeSetting(QStringLiteral("Text1"), QStringLiteral("/out/"));
    f.open();
    const QString path = QStringLiteral("/home/someone/Pictures/holiday/beach/day two/New Bitmap Image23.bmp");
    f.addFiles({path});
    for (ListView *list : {static_cast<ListView *>(f.fileList()), f.preview()})
        QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
    const QAbstractItemModel *files = f.fileList()->model();
    QCOMPARE(files->data(files->index(0, 0), Qt::ToolTipRole).toString(), path);
}

namespace {
// Presses on the header divider after `section`, moves by `dx` and lets go.
void dragDivider(QHeaderView *header, int section, int dx)
{
    QWidget *vp = header->viewport();
    const QPoint from(header->sectionViewportPosition(section) + header->sectionSize(section) - 1,
                      header->height() / 2);
    const QPoint to = from + QPoint(dx, 0);
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
}
} // namespace

void TestReadableWindow::columnsFitAndNarrow()
{
    WindowFixture f;
    f.settings->writeSetting(QStringLiteral("Text1"), QStringLiteral("/out/"));
    f.open().show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.addFiles({QStringLiteral("/p/Image1.bmp"), QStringLiteral("/p/Image23.bmp")});
    f.controller->previewRename();
    ListView *preview = f.preview();
    QHeaderView *header = preview->header();
    const int designed = MainWindow::pixels(7000);
    QCOMPARE(preview->columnWidth(0), designed);

    // A double-click on the divider fits From to its texts, so To comes into view.
    const QPoint divider(header->sectionViewportPosition(0) + header->sectionSize(0) - 1,
                         header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, divider);
    const int fitted = preview->columnWidth(0);
    QVERIFY2(fitted < designed / 2, qPrintable(QString::number(fitted)));
    preview->setColumnWidth(0, designed);
    preview->resizeColumnToContents(0);
    QCOMPARE(preview->columnWidth(0), fitted);

    // Dragging a divider leftwards narrows the column.
    dragDivider(header, 1, -200);
    QCOMPARE(preview->columnWidth(1), designed - 200);
    dragDivider(f.fileList()->header(), 0, -300);
    QCOMPARE(f.fileList()->columnWidth(0), designed - 300);
}

namespace {
// Points HOME and the XDG config folder at a scratch account for its lifetime.
struct ScratchAccount
{
    QTemporaryDir home;
    QByteArray oldHome = qgetenv("HOME");
    QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");

    ScratchAccount()
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    }
    ~ScratchAccount()
    {
        qputenv("HOME", oldHome);
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }
};
} // namespace

void TestReadableWindow::firstRunFolder_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("userDirs");
    QTest::addColumn<QString>("expected");
    QTest::newRow("desktop") << QStringList{"Desktop", "Pictures"} << QString() << "Desktop/";
    QTest::newRow("desktop/named by user-dirs")
        << QStringList{"Desktop", "Schreibtisch"} << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        << "Schreibtisch/";
    QTest::newRow("no desktop/pictures") << QStringList{"Pictures"} << QString() << "Pictures/";
    QTest::newRow("no desktop/home") << QStringList{} << QString() << "";
    // The user-dirs file names a desktop that was never made.
    QTest::newRow("no desktop/named but missing")
        << QStringList{"Desktop"} << "XDG_DESKTOP_DIR=\"$HOME/Gone\"\n" << "";
}

void TestReadableWindow::firstRunFolder()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, userDirs);
    QFETCH(QString, expected);
    ScratchAccount account;
    QDir home(account.home.path());
    for (const QString &folder : folders)
        QVERIFY(home.mkpath(folder));
    if (!userDirs.isEmpty()) {
        QVERIFY(home.mkpath(QStringLiteral(".config")));
        QFile file(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(userDirs.toUtf8());
    }
    WindowFixture f;
    f.open();
    const QString folder = home.path() + QLatin1Char('/') + expected;
    QCOMPARE(f.child<QLineEdit>(QStringLiteral("Text1"))->text(), folder);
    QCOMPARE(f.settings->readSetting(QStringLiteral("Text1")), folder);
    QVERIFY(f.dialogs.shown.isEmpty());
}

QTEST_MAIN(TestReadableWindow)
#include "tst_readablewindow.moc"
