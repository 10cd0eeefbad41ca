// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controller/controller.h"
#include "core/paths.h"
#include "core/settings.h"
#include "samples/scramble.h"
#include "support/scripteddialogs.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>

using Kind = ScriptedDialogs::Kind;

namespace {

const QString kQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

// A program folder of its own, with the settings kept apart from it.
struct Fixture
{
    // When no folder is given, the program folder is the fixture's own temporary one; the
    // shipped-samples test passes the test program's folder instead.
    explicit Fixture(QString programFolder = {})
        : program(programFolder.isEmpty() ? programDir.path() : programFolder)
    {
    }
    QTemporaryDir programDir;
    QTemporaryDir dataDir;
    // Declared after programDir, so it is initialised after it and the constructor can read
    // programDir.path(); settings and controller likewise come after what they are built from.
    QString program;
    ScriptedDialogs dialogs;
    // The settings file sits in dataDir, so the program folder holds only what a test puts there.
    Settings settings{dataDir.filePath("s.conf")};
    Controller controller{dialogs, settings, program, [] {}};

    QString sample(const QString &name) const { return program + "/Samples/" + name; }
    // mkpath also succeeds when Samples already exists, so this can be called again to add files;
    // with an empty list all_of is true and only the folder is made.
    bool addSamples(const QStringList &names)
    {
        if (!QDir(program).mkpath("Samples"))
            return false;
        return std::all_of(names.begin(), names.end(),
                           [this](const QString &name) { return writeFile(sample(name)); });
    }
    // The record is kept scrambled under "Snapshot"; this gives back the plain text, full paths
    // joined by '|'.
    QString recorded() const { return unscrambleText(settings.readSetting("Snapshot")); }
};

} // namespace

class TestSamples : public QObject
{
    Q_OBJECT
private slots:
    void recordsListingOrder();
    void recordsEmptyUntilFilesAppear_data();
    void recordsEmptyUntilFilesAppear();
    void loadTwice();
    void loadSkips();
    void loadWithoutRecord();
    void loadAfterTheProgramMoved_data();
    void loadAfterTheProgramMoved();
    void shippedSamplesSortAfterPadding();
};

void TestSamples::recordsListingOrder()
{
    Fixture f;
    QVERIFY(f.addSamples({"c1.txt", "b 2.txt", "A 10.txt"}));

    f.controller.checkSampleList();

    // The record is the three full paths joined by '|' in this order, and the setting holds its
    // scrambled form, not the plain text.
    const QString expected =
        f.sample("A 10.txt") + '|' + f.sample("b 2.txt") + '|' + f.sample("c1.txt");
    QCOMPARE(f.settings.readSetting("Snapshot"), scrambleText(expected));
    QCOMPARE(f.recorded(), expected);

    // Once recorded, the list stays as it was.
    QVERIFY(f.addSamples({"d4.txt"}));
    f.controller.checkSampleList();
    QCOMPARE(f.recorded(), expected);
}

void TestSamples::recordsEmptyUntilFilesAppear_data()
{
    QTest::addColumn<bool>("folderExists");
    // A missing and an empty Samples folder must behave alike.
    QTest::newRow("folder/missing") << false;
    QTest::newRow("folder/empty") << true;
}

void TestSamples::recordsEmptyUntilFilesAppear()
{
    QFETCH(bool, folderExists);

    Fixture f;
    if (folderExists)
        QVERIFY(f.addSamples({}));

    f.controller.checkSampleList();
    // The key is written even with nothing to record: contains() is true and the "<absent>"
    // default is not returned, so its value is empty.
    QVERIFY(f.settings.contains("Snapshot"));
    QCOMPARE(f.settings.readSetting("Snapshot", "<absent>"), QString());

    // An empty record does not count as taken: the next check, once x7.txt exists, records it.
    QVERIFY(f.addSamples({"x7.txt"}));
    f.controller.checkSampleList();
    QCOMPARE(f.recorded(), f.sample("x7.txt"));
}

void TestSamples::loadTwice()
{
    Fixture f;
    QVERIFY(f.addSamples({"a1.txt", "a2.txt", "a10.txt"}));
    f.controller.checkSampleList();
    f.controller.outputFolderEdited(f.dataDir.path());
    // The first question is answered No and the second Yes, so only the second load opens the
    // Samples folder, seen as one OpenFolder entry with a trailing '/'.
    f.dialogs.answers = {false, true};

    f.controller.loadSampleFiles();
    // The second load finds all three already listed and adds none, so the list keeps three items,
    // not six.
    f.controller.loadSampleFiles();

    QCOMPARE(f.controller.files().items().toStringList(),
             (QStringList{f.sample("a1.txt"), f.sample("a10.txt"), f.sample("a2.txt")}));
    QCOMPARE(f.dialogs.texts(Kind::Question), (QStringList{kQuestion, kQuestion}));
    QCOMPARE(f.dialogs.texts(Kind::OpenFolder), QStringList{f.program + "/Samples/"});
    QCOMPARE(f.dialogs.texts(Kind::ErrorReport), QStringList());
    QCOMPARE(f.controller.preview().count(), 3);
}

void TestSamples::loadSkips()
{
    Fixture f;
    QVERIFY(f.addSamples({"a1.txt", "a2.txt", "a3.txt"}));
    f.controller.checkSampleList();
    // Removed after recording: loading skips a recorded file that no longer exists rather than
    // listing it.
    QVERIFY(QFile::remove(f.sample("a2.txt")));
    // Exact comparison: a different letter case is another item.
    const QString otherCase = f.program + "/SAMPLES/a3.txt";
    f.controller.files().append(otherCase);
    // Already listed, so loading does not add a1.txt again; items listed beforehand keep their
    // places ahead of the loaded ones.
    f.controller.files().append(f.sample("a1.txt"));

    // No answers are queued, so the question gets No.
    f.controller.loadSampleFiles();

    QCOMPARE(f.controller.files().items().toStringList(),
             (QStringList{otherCase, f.sample("a1.txt"), f.sample("a3.txt")}));
    QCOMPARE(f.dialogs.texts(Kind::Question), QStringList{kQuestion});
}

void TestSamples::loadWithoutRecord()
{
    Fixture f;
    QVERIFY(f.addSamples({"a1.txt"}));

    // checkSampleList never ran, so there is no record: nothing is loaded, yet the question is
    // still asked once and no error is reported.
    f.controller.loadSampleFiles();

    QCOMPARE(f.controller.files().count(), 0);
    QCOMPARE(f.dialogs.texts(Kind::Question), QStringList{kQuestion});
    QCOMPARE(f.dialogs.texts(Kind::ErrorReport), QStringList());
}

void TestSamples::loadAfterTheProgramMoved_data()
{
    QTest::addColumn<QStringList>("recorded"); // "old/" for the place the program stood before
    QTest::addColumn<QStringList>("here");     // files in the Samples folder now, "-" for no folder
    QTest::addColumn<QStringList>("loaded");   // names loaded from the Samples folder here
    // Whether "Snapshot" is rewritten from what was loaded here, or keeps the planted record.
    QTest::addColumn<bool>("recordedAgain");

    // Every recorded path is under the old place and none exists, so the files here are recorded
    // afresh and loaded: b1.txt and b10.txt.
    QTest::newRow("moved/recorded again from the folder here")
        << QStringList{"old/a1.txt", "old/a2.txt"} << QStringList{"b1.txt", "b10.txt"}
        << QStringList{"b1.txt", "b10.txt"} << true;
    // With no Samples folder, or an empty one, nothing loads and the old record stays.
    QTest::newRow("moved/no Samples folder here") << QStringList{"old/a1.txt"} << QStringList{"-"}
                                                  << QStringList{} << false;
    QTest::newRow("moved/an empty Samples folder here") << QStringList{"old/a1.txt"} << QStringList{}
                                                        << QStringList{} << false;
    // One recorded sample still there: the record holds, the gone ones are skipped.
    QTest::newRow("not moved/one sample left") << QStringList{"old/a1.txt", "a2.txt"}
                                               << QStringList{"a2.txt", "a3.txt"} << QStringList{"a2.txt"}
                                               << false;
}

void TestSamples::loadAfterTheProgramMoved()
{
    QFETCH(QStringList, recorded);
    QFETCH(QStringList, here);
    QFETCH(QStringList, loaded);
    QFETCH(bool, recordedAgain);
    Fixture f;
    if (here != QStringList{"-"})
        QVERIFY(f.addSamples(here));
    QStringList paths;
    for (const QString &name : recorded)
        paths << (name.startsWith("old/") ? f.dataDir.filePath("Samples/" + name.mid(4)) : f.sample(name));
    const QString record = scrambleText(paths.join('|'));
    // Plants the record directly, in place of checkSampleList.
    f.settings.writeSetting("Snapshot", record);

    f.controller.loadSampleFiles();

    QStringList expected;
    for (const QString &name : loaded)
        expected << f.sample(name);
    QCOMPARE(f.controller.files().items().toStringList(), expected);
    // Only read when recordedAgain holds: the new record is the loaded paths, scrambled the same
    // way.
    const QString again = here == QStringList{"-"} ? QString() : scrambleText(expected.join('|'));
    QCOMPARE(f.settings.readSetting("Snapshot"), recordedAgain ? again : record);
    QCOMPARE(f.dialogs.texts(Kind::Question), QStringList{kQuestion});
    QCOMPARE(f.dialogs.texts(Kind::ErrorReport), QStringList());
}

void TestSamples::shippedSamplesSortAfterPadding()
{
    // The samples the build puts beside the program show what the tool is
    // for: after padding, plain name order is numeric order.
    Fixture f(QCoreApplication::applicationDirPath());
    // Fails rather than skips when the build did not put Samples/ beside the test program.
    QVERIFY2(QDir(f.sample({})).exists(), "Samples/ was not copied beside the test program");
    f.controller.checkSampleList();
    f.controller.outputFolderEdited(f.dataDir.path());
    // One No, so no folder is opened.
    f.dialogs.answers = {false};

    f.controller.loadSampleFiles();

    // Every file in the shipped folder must be both listed and previewed.
    const int count = int(QDir(f.sample({})).entryList(QDir::Files).size());
    QVERIFY(count >= 3);
    QCOMPARE(f.controller.files().count(), count);
    QCOMPARE(f.controller.preview().count(), count);
    // Per name stem, the To names in text order carry rising numbers.
    const QRegularExpression trailing(QStringLiteral("^(.*?)(\\d+)(\\.[^.]*)?$"));
    std::map<QString, std::map<QString, qulonglong>> byStem;
    const PreviewModel &preview = f.controller.preview();
    // Preview positions run from 1 to count.
    for (int position = 1; position <= preview.count(); ++position) {
        const auto from = trailing.match(fileNamePart(preview.fromText(position)));
        const auto to = trailing.match(fileNamePart(preview.toText(position)));
        QVERIFY2(from.hasMatch() && to.hasMatch(), qPrintable(preview.fromText(position)));
        // Groups by From prefix plus extension; the inner std::map keys on the whole To name, so
        // it iterates in text order, and holds the From number. E.g. From "Image2.bmp" and
        // "Image10.bmp" both go under "Image.bmp" with 2 and 10.
        byStem[from.captured(1) + from.captured(3)][to.captured(0)] = from.captured(2).toULongLong();
    }
    for (const auto &[stem, names] : byStem) {
        qulonglong previous = 0;
        for (const auto &[name, number] : names) {
            // Passes only if, walking the To names in text order, the From numbers strictly rise:
            // the To name for 2 must sort before the one for 10.
            QVERIFY2(number > previous, qPrintable(name));
            previous = number;
        }
    }
}

QTEST_GUILESS_MAIN(TestSamples)
#include "tst_samples.moc"
