// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window read by everyone: paths cut in the middle with their whole
// text in tooltips, columns a user can fit and narrow, contrast in light and
// dark palettes, accessible names, and the scroll area on small screens.
#include "app/contrast.h"
#include "app/screenfit.h"
#include "support/windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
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
    void columnsRemembered_data();
    void columnsRemembered();
    void firstRunFolder_data();
    void firstRunFolder();
    void contrast_data();
    void contrast();
    void accessibleNames();
    void keyboard();
    void smallScreen_data();
    void smallScreen();
};

// Both lists elide in the middle, so the start of a long path and its file name stay visible, and
// column 0's tooltip carries the whole path. Text1 is written before open() so that the window
// starts with an output folder.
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
    // The press lands on the last pixel of the section, where the header treats the mouse as
    // grabbing the divider. The move event is built by hand so that its buttons field reports the
    // held left button; the header resizes only while dragging.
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
    // The preview's From column starts at this designed width. pixels() converts the window's
    // layout units to screen pixels.
    const int designed = MainWindow::pixels(7000);
    QCOMPARE(preview->columnWidth(0), designed);

    // A double-click on the divider fits From to its texts, and To takes the
    // rest of the view.
    const QPoint divider(header->sectionViewportPosition(0) + header->sectionSize(0) - 1,
                         header->height() / 2);
    // Double-clicking a divider fits the section to its contents; with two short file names, that
    // is well under half the designed width.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, divider);
    const int fitted = preview->columnWidth(0);
    QVERIFY2(fitted < designed / 2, qPrintable(QString::number(fitted)));
    const int room = preview->viewport()->width();
    // To is the viewport width less From, so with a 600-pixel viewport and From fitted to 150, To
    // gets 450.
    QCOMPARE(preview->columnWidth(1), room - fitted);
    // Resetting the width and calling resizeColumnToContents must reach the same width as the
    // double-click did.
    preview->setColumnWidth(0, designed);
    preview->resizeColumnToContents(0);
    QCOMPARE(preview->columnWidth(0), fitted);

    // Dragging a divider leftwards narrows the column; To again takes the rest.
    preview->setColumnWidth(0, designed);
    preview->setColumnWidth(1, designed);
    dragDivider(header, 0, -200);
    QCOMPARE(preview->columnWidth(0), designed - 200);
    QCOMPARE(preview->columnWidth(1), room - (designed - 200));
    // From wider than the view leaves To as it was.
    dragDivider(header, 0, 300);
    QCOMPARE(preview->columnWidth(0), designed + 100);
    QCOMPARE(preview->columnWidth(1), room - (designed - 200));
    // Programs setting widths move nothing else.
    preview->setColumnWidth(0, 100);
    QCOMPARE(preview->columnWidth(1), room - (designed - 200));
    // The file list has a single column, and a drag narrows it by exactly the distance moved.
    dragDivider(f.fileList()->header(), 0, -300);
    QCOMPARE(f.fileList()->columnWidth(0), designed - 300);
}

void TestReadableWindow::columnsRemembered_data()
{
    // Each row stores a value under ListView2ColumnWidths before the first start. The window must
    // ignore any value that is not one positive width per column and use the start-up widths.
    QTest::addColumn<QString>("stored"); // preview's widths as kept, before the first start
    QTest::newRow("first start/start-up widths") << QString();
    // Hand-edited or from a list with other columns: the start-up widths hold.
    QTest::newRow("kept/not numbers") << "wide narrow";
    QTest::newRow("kept/one width for two columns") << "200";
    QTest::newRow("kept/zero") << "0 300";
}

void TestReadableWindow::columnsRemembered()
{
    QFETCH(QString, stored);
    WindowFixture f;
    f.settings->writeSetting(QStringLiteral("Text1"), QStringLiteral("/out/"));
    // The empty row writes nothing, as on a first start.
    if (!stored.isEmpty())
        f.settings->writeSetting(QStringLiteral("ListView2ColumnWidths"), stored);
    f.open().show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const int designed = MainWindow::pixels(7000);
    QCOMPARE(f.preview()->columnWidths(), (QList<int>{designed, designed}));
    QCOMPARE(f.fileList()->columnWidths(), QList<int>{designed});

    // The user narrows From, so that To shows beside it, and the file list.
    dragDivider(f.preview()->header(), 0, -180);
    dragDivider(f.fileList()->header(), 0, -100);
    const QList<int> preview = f.preview()->columnWidths();
    QCOMPARE(preview[0], designed - 180);
    QVERIFY(preview[1] < designed);

    // Closed and started again on the same settings file.
    const QString file = f.settings->fileName();
    // The window goes first, then the controller. A new Settings then opens the same file, which
    // models quitting and starting again.
    f.window.reset();
    f.controller.reset();
    f.settings = std::make_unique<Settings>(file);
    f.open().show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // The restart brings back both preview widths exactly and the narrowed file list width. The
    // widths are stored as two numbers separated by a single space.
    QCOMPARE(f.preview()->columnWidths(), preview);
    QCOMPARE(f.fileList()->columnWidths(), QList<int>{designed - 100});
    QCOMPARE(Settings(file).readSetting(QStringLiteral("ListView2ColumnWidths")),
             QStringLiteral("%1 %2").arg(preview[0]).arg(preview[1]));
}

namespace {
// Points HOME and the XDG config folder at a scratch account for its lifetime.
struct ScratchAccount
{
    // The temporary home is declared first so that it exists before the constructor reads its
    // path. The old values are captured in member initialisers before the constructor body
    // overwrites them.
    QTemporaryDir home;
    QByteArray oldHome = qgetenv("HOME");
    QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");

    ScratchAccount()
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    }
    // The destructor body runs before `home` is destroyed, so the environment is restored before
    // the scratch folder goes. A null old value means the variable was unset, so it is removed
    // rather than set to empty.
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

// `expected` is relative to the scratch home, and an empty value means home itself. Desktop wins
// over Pictures. When user-dirs.dirs names a desktop, its entry is used even where a plain
// "Desktop" folder exists, and a named desktop that is missing falls back to home.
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
    // The scratch account must be in place before the fixture opens, so that the window looks in
    // the scratch home. No Text1 is written, so this is a first run.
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
    // The expected value joins home, a slash and `expected`, so the home cases end in a slash.
    const QString folder = home.path() + QLatin1Char('/') + expected;
    QCOMPARE(f.child<QLineEdit>(QStringLiteral("Text1"))->text(), folder);
    QCOMPARE(f.settings->readSetting(QStringLiteral("Text1")), folder);
    // Choosing the first-run folder shows no dialog, even when user-dirs.dirs points at a folder
    // that is missing.
    QVERIFY(f.dialogs.shown.isEmpty());
}

namespace {

// The dark colours are set for the Active and Inactive groups, and the Disabled group gets one
// grey for every text role. The same palette serves both dark rows of contrast().
QPalette darkPalette()
{
    QPalette dark(QColor(0x35, 0x35, 0x35));
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(group, QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(group, QPalette::Base, QColor(0x23, 0x26, 0x29));
        dark.setColor(group, QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
        dark.setColor(group, QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(group, QPalette::Button, QColor(0x3b, 0x3e, 0x42));
        dark.setColor(group, QPalette::ButtonText, QColor(0xfc, 0xfc, 0xfc));
        dark.setColor(group, QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        dark.setColor(group, QPalette::HighlightedText, QColor(0x12, 0x12, 0x12));
    }
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x6e, 0x6e, 0x6e));
    return dark;
}

// The palette in force for the lifetime of the object.
struct AppPalette
{
    // The current palette is captured in the member initialiser, before the constructor replaces
    // it; the destructor puts it back.
    QPalette old = QApplication::palette();
    explicit AppPalette(const QPalette &palette) { QApplication::setPalette(palette); }
    ~AppPalette() { QApplication::setPalette(old); }
};

// The background of an area is its most frequent colour; its text is the
// colour that stands out most from that background.
struct Reading
{
    QColor text;
    QColor background;
    double ratio = 0;
};

// The loops run from top to bottom and from left to right inclusive, as QRect's bottom() and
// right() are. The colour with the highest count becomes the background; on a tie, the first one
// in hash order wins. Text is then the colour with the highest contrast against that background,
// starting from a ratio of 0.
Reading read(const QImage &shot, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y)];
    Reading reading;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            reading.background = QColor(it.key());
        }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrastRatio(QColor(it.key()), reading.background);
        if (ratio > reading.ratio) {
            reading.ratio = ratio;
            reading.text = QColor(it.key());
        }
    }
    return reading;
}

// The area of `widget`'s caption in window coordinates, as `inner` of the widget.
QRect inWindow(const QWidget *widget, const QRect &inner)
{
    // Only the top-left corner is mapped; the size is kept as given.
    return QRect(widget->mapTo(widget->window(), inner.topLeft()), inner.size());
}

} // namespace

// The dark palette is applied both before the window is built and after it is built, so the
// widgets must follow a palette change while they are open, not only at creation.
void TestReadableWindow::contrast_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("switchAfterOpening");
    const QPalette light = QApplication::style()->standardPalette();
    QTest::newRow("light") << light << false;
    QTest::newRow("dark") << darkPalette() << false;
    QTest::newRow("dark/switched while open") << darkPalette() << true;
}

void TestReadableWindow::contrast()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, switchAfterOpening);
    // The measure itself: black on white is the most there is.
    QCOMPARE(qRound(contrastRatio(Qt::black, Qt::white) * 100), 2100);
    QCOMPARE(qRound(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white) * 100), 454);

    // An AppPalette held in a std::optional restores the old palette when the test ends. `before`
    // outlives the fixture, and `after` is destroyed before it.
    std::optional<AppPalette> before;
    if (!switchAfterOpening)
        before.emplace(palette);
    WindowFixture f;
    f.settings->writeSetting(QStringLiteral("Text1"), QStringLiteral("/out/"));
    MainWindow &w = f.open();
    f.addFiles({QStringLiteral("/p/Image1.bmp"), QStringLiteral("/p/Image23.bmp")});
    f.controller->previewRename();
    // With PushButton5 disabled, a disabled caption is measured as well.
    f.button("PushButton5")->setEnabled(false);
    std::optional<AppPalette> after;
    if (switchAfterOpening)
        after.emplace(palette);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QList<QPair<QString, QRect>> captions;
    for (QPushButton *button : w.findChildren<QPushButton *>())
        captions.append({button->objectName(), inWindow(button, button->rect().adjusted(6, 6, -6, -6))});
    auto *frame = f.child<QGroupBox>(QStringLiteral("Frame1"));
    // The group box title is measured only over the text advance plus 4 pixels, one line of the
    // font high.
    const int titleWidth = frame->fontMetrics().horizontalAdvance(frame->title()) + 4;
    captions.append({"Frame1", inWindow(frame, QRect(0, 0, titleWidth, frame->fontMetrics().height()))});
    auto *box = f.child<QLineEdit>(QStringLiteral("Text1"));
    captions.append({"Text1", inWindow(box, box->rect().adjusted(3, 3, -3, -3))});
    for (ListView *list : {static_cast<ListView *>(f.fileList()), f.preview()}) {
        QHeaderView *header = list->header();
        for (int column = 0; column < list->model()->columnCount(); ++column) {
            const QString name = list->objectName() + QLatin1Char('/') + QString::number(column);
            // Each header section is measured over at most its first 60 pixels, inset by 2 pixels.
            // Each item in the first row is clipped to the viewport.
            const QRect section(header->sectionViewportPosition(column), 0,
                                std::min(header->sectionSize(column), 60), header->height());
            captions.append({name + "/header", inWindow(header->viewport(), section.adjusted(2, 2, -2, -2))});
            const QRect item = list->visualRect(list->model()->index(0, column));
            captions.append({name + "/item", inWindow(list->viewport(), item.intersected(list->viewport()->rect()))});
        }
    }

    auto *bar = f.child<QProgressBar>(QStringLiteral("ProgressBar1"));
    const QRect barText = inWindow(bar, bar->rect().adjusted(4, 4, -4, -4));
    for (const auto &[name, area] : std::as_const(captions)) {
        // The window is grabbed again for each area. Every caption must reach at least 4.5:1, and
        // the message names the colours and the ratio.
        const Reading r = read(w.grab().toImage(), area);
        QVERIFY2(r.ratio >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3 is %4:1").arg(
                                     name, r.text.name(), r.background.name()).arg(r.ratio, 0, 'f', 2)));
    }
    // The bar's text is checked at 0 and at 100, once over the empty bar and once over the full
    // one.
    for (const double value : {0.0, 100.0}) {
        f.controller->setProgress(value, QStringLiteral("Processing: Image23.bmp"));
        const Reading r = read(w.grab().toImage(), barText);
        QVERIFY2(r.ratio >= 4.5, qPrintable(QStringLiteral("bar at %1: %2 on %3 is %4:1").arg(value).arg(
                                     r.text.name(), r.background.name()).arg(r.ratio, 0, 'f', 2)));
    }
    // When ZEROFOLD_DUMP is set, its value is a path prefix. The grab is saved there with the data
    // tag and ".png" appended.
    if (qEnvironmentVariableIsSet("ZEROFOLD_DUMP"))
        w.grab().save(QString::fromLocal8Bit(qgetenv("ZEROFOLD_DUMP")) + QTest::currentDataTag() + ".png");
}

// Every named widget that sits directly on the window or inside Frame1 must have this exact
// accessible name and a non-empty description. The maps are compared whole, so a named control
// that is added or missing fails the test.
void TestReadableWindow::accessibleNames()
{
    WindowFixture f;
    f.open();
    const QMap<QString, QString> names = {
        {"PushButton8", "Help"},
        {"ListView1", "File list"},
        {"PushButton1", "Add File(s)"},
        {"PushButton3", "Add All File(s) In Folder"},
        {"PushButton9", "Clear List"},
        {"PushButton7", "Load Sample/Example Files"},
        {"ListView2", "Preview"},
        {"PushButton4", "Add Zero"},
        {"PushButton5", "Remove Zero"},
        {"Frame1", "Save Results To This Folder"},
        {"Text1", "Output folder"},
        {"PushButton10", "Browse for the output folder"},
        {"PushButton2", "Start Renaming"},
        {"ProgressBar1", "Progress"},
        {"CheckBox1", "Rename in place"},
        {"TrailingOnly", "Trailing numbers only"},
        {"PushButton11", "Undo Last Run"},
    };
    // Every control the window has, as a screen reader finds it.
    QMap<QString, QString> found;
    const QList<QWidget *> children = f.window->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (child->objectName().isEmpty()
            || (child->parentWidget() != child->window()
                && child->parentWidget()->objectName() != QLatin1String("Frame1")))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(child);
        QVERIFY(accessible);
        found.insert(child->objectName(), accessible->text(QAccessible::Name));
        QVERIFY2(!accessible->text(QAccessible::Description).isEmpty(), qPrintable(child->objectName()));
    }
    QCOMPARE(found, names);

    // The window is a frame, and its controls come in screen order: top to
    // bottom, left to right.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(f.window.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Zerofold"));
    QList<QWidget *> listed;
    for (int i = 0; i < window->childCount(); ++i)
        if (auto *control = qobject_cast<QWidget *>(window->child(i)->object()))
            listed << control;
    QList<QWidget *> onScreen = listed;
    std::stable_sort(onScreen.begin(), onScreen.end(), [](const QWidget *a, const QWidget *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    // Text1 and PushButton10 are children of Frame1, so the window lists two controls fewer than
    // the names map holds.
    QCOMPARE(listed.size(), names.size() - 2); // the box and its button sit in the frame
    QCOMPARE(listed, onScreen);

    // The frame's caption labels the folder box.
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(f.child<QWidget>("Text1"));
    // Text1 has exactly one label relation, and it points at Frame1.
    const auto labels = box->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->object(), f.child<QObject>("Frame1"));
}

void TestReadableWindow::keyboard()
{
    WindowFixture f;
    MainWindow &w = f.open();
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // The frame caption's mnemonic moves to the folder box.
    f.fileList()->setFocus();
    // Alt+S is the mnemonic in the frame's caption; it moves focus to the folder box, even from
    // the file list.
    QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), f.child<QWidget>("Text1"));

    // A focused white button shows a ring that stands out on white.
    for (const char *name : {"PushButton2", "PushButton10"}) {
        QPushButton *button = f.button(name);
        f.fileList()->setFocus();
        const QImage plain = button->grab().toImage();
        button->setFocus();
        QVERIFY(button->hasFocus());
        const QImage focused = button->grab().toImage();
        const int y = button->height() / 2;
        const QColor ring = focused.pixelColor(3, y);
        QVERIFY2(contrastRatio(ring, plain.pixelColor(3, y)) >= 3.0,
                 qPrintable(ring.name() + " on " + plain.pixelColor(3, y).name()));
        QCOMPARE(focused.pixelColor(button->width() / 2, 3), ring);
    }
}

void TestReadableWindow::smallScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("scrolls");
    // A row that scrolls must wrap the window in a scroll area, and the other rows get the window
    // back untouched. The rows whose origin is not zero check that the wrapper is placed inside
    // the available rectangle.
    QTest::newRow("fits") << QRect(0, 0, 1280, 994) << false;
    QTest::newRow("fits/exactly") << QRect(100, 30, 536, 655) << false;
    // 1024 pixels high at a scale factor of 2, less a panel.
    QTest::newRow("too low") << QRect(0, 0, 960, 490) << true;
    QTest::newRow("too narrow") << QRect(0, 0, 500, 700) << true;
    QTest::newRow("too small") << QRect(20, 10, 400, 300) << true;
}

void TestReadableWindow::smallScreen()
{
    QFETCH(QRect, available);
    QFETCH(bool, scrolls);
    WindowFixture f;
    f.open();
    MainWindow *window = f.window.get();
    const QSize designed = window->size();
    // fitToScreen takes ownership of the window. It returns either the window itself or a scroll
    // area holding it, so the raw `window` pointer stays valid through `shown`.
    const std::unique_ptr<QWidget> shown = fitToScreen(std::move(f.window), available);
    auto *area = qobject_cast<QScrollArea *>(shown.get());
    QCOMPARE(area != nullptr, scrolls);
    if (!scrolls) {
        QCOMPARE(shown.get(), window);
        return;
    }
    QCOMPARE(area->widget(), window);
    QCOMPARE(area->windowTitle(), QStringLiteral("Zerofold"));
    QCOMPARE(QAccessible::queryAccessibleInterface(area)->role(), QAccessible::Window);
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area));
    // The scroll area must lie wholly inside the available rectangle.
    QVERIFY(available.contains(QRect(area->pos(), area->size())));
    // The window keeps its layout.
    QCOMPARE(window->size(), designed);
    // The window keeps its designed size and layout; PushButton2 stays at its designed geometry in
    // pixels() units.
    QCOMPARE(window->findChild<QWidget *>("PushButton2")->geometry(), QRect(MainWindow::pixels(120), MainWindow::pixels(8280),
                                                         MainWindow::pixels(7800), MainWindow::pixels(405)));
    // Every control can be scrolled into full view.
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // Only named controls that can take focus are checked.
        if (control->objectName().isEmpty() || control->focusPolicy() == Qt::NoFocus)
            continue;
        if (control->width() > area->viewport()->width() || control->height() > area->viewport()->height())
            continue; // wider than the screen: reachable, not wholly visible
        const QRect inWindow(control->mapTo(window, QPoint()), control->size());
        // The margins of half the size plus one pixel around the centre ask the scroll area to
        // show the whole control.
        area->ensureVisible(inWindow.center().x(), inWindow.center().y(), control->width() / 2 + 1,
                            control->height() / 2 + 1);
        const QRect seen(control->mapTo(area->viewport(), QPoint()), control->size());
        QVERIFY2(area->viewport()->rect().contains(seen), qPrintable(control->objectName()));
    }
    // Tabbing to a control out of view scrolls to it.
    area->verticalScrollBar()->setValue(0);
    area->horizontalScrollBar()->setValue(0);
    QApplication::setActiveWindow(area);
    QVERIFY(QTest::qWaitForWindowActive(area));
    window->findChild<QWidget *>("PushButton10")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QWidget *box = window->findChild<QWidget *>("Text1");
    QCOMPARE(QApplication::focusWidget(), box);
    const QRect seen(box->mapTo(area->viewport(), QPoint()), box->size());
    QVERIFY(area->viewport()->rect().intersects(seen));
}

QTEST_MAIN(TestReadableWindow)
#include "tst_readablewindow.moc"
