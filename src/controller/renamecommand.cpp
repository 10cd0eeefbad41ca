// "Start Renaming": a copy of every previewed file under its new name.
#include "controller/dialogs.h"
#include "controller/locations.h"
#include "controller/controller.h"
#include "core/failure.h"
#include "core/paths.h"
#include "folders/folders.h"
#include "run/copy.h"

#include <QFile>
#include <QHashFunctions>
#include <QScopeGuard>
#include <QSet>

#include <optional>

#include <sys/stat.h>

namespace {

const QString kFolderMissing = QStringLiteral("Folder does not exist. Please select another folder.");
const QString kInputFile = QStringLiteral("it is an input file, and input files are never changed");
// Beyond this the box would outgrow the screen; the rest are counted.
constexpr qsizetype kFailuresNamed = 20;

struct FileId
{
    dev_t device;
    ino_t inode;
    friend bool operator==(const FileId &, const FileId &) = default;
};

size_t qHash(const FileId &id, size_t seed = 0)
{
    return qHashMulti(seed, quint64(id.device), quint64(id.inode));
}

std::optional<FileId> fileId(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
#else
    // No inode numbers through stat(): the path text alone decides.
    Q_UNUSED(path);
    return std::nullopt;
#endif
}

// A file the run copies: neither a folder, nor hidden, nor a system file.
bool isOrdinaryFile(const QString &path)
{
    if (!isExistingFile(path))
        return false;
    const int attributes = attributeValue(path);
    return attributes >= 0
        && (attributes & (Attribute::Directory | Attribute::Hidden | Attribute::System)) == 0;
}

// The run's input files, by path text and by identity, so that a To path
// reaching one through another spelling, a link or a linked folder is
// caught too.
class InputFiles
{
public:
    enum class Clash { None, OwnFile, OtherInput };

    InputFiles(const std::vector<PreviewRow> &rows, const YieldFn &yield)
    {
        m_paths.reserve(qsizetype(rows.size()));
        m_ids.reserve(qsizetype(rows.size()));
        for (const PreviewRow &row : rows) {
            m_paths.insert(normalizeSeparators(row.from));
            if (const auto id = fileId(row.from))
                m_ids.insert(*id);
            yield();
        }
    }

    Clash clash(const PreviewRow &row) const
    {
        const QString from = normalizeSeparators(row.from);
        const QString to = normalizeSeparators(row.to);
        if (to == from)
            return Clash::OwnFile;
        if (m_paths.contains(to))
            return Clash::OtherInput;
        const auto target = fileId(to);
        if (!target)
            return Clash::None;
        if (target == fileId(from))
            return Clash::OwnFile;
        return m_ids.contains(*target) ? Clash::OtherInput : Clash::None;
    }

private:
    QSet<QString> m_paths;
    QSet<FileId> m_ids;
};

QString failureText(const QStringList &failures)
{
    QString text = QStringLiteral("These files could not be written:\r");
    text += failures.mid(0, kFailuresNamed).join(QLatin1Char('\r'));
    if (failures.size() > kFailuresNamed)
        text += QStringLiteral("\r... and %1 more.").arg(failures.size() - kFailuresNamed);
    return text;
}

} // namespace

void Controller::startRenaming()
{
    // The window disables the button while a run goes on; a start that
    // slips through while the run yields is ignored.
    if (m_renaming)
        return;
    m_renaming = true;
    emit renamingChanged(true);
    const auto finished = qScopeGuard([this] {
        m_renaming = false;
        emit renamingChanged(false);
    });

    Guard guard(reporter(), Location::StartRenaming);
    bool folderExists = false;
    guard.step(100, [&] { folderExists = isFolder(m_outputFolder); });
    QStringList failures;
    if (folderExists) {
        // The run works on the rows as they stood at the click: the preview
        // may change while it yields.
        std::vector<PreviewRow> rows;
        std::optional<InputFiles> inputs;
        guard.step(102, [&] {
            std::vector<PreviewRow> snapshot = m_preview.rows();
            inputs.emplace(snapshot, m_yield);
            rows = std::move(snapshot);
        });
        const int n = int(rows.size());
        for (int i = 1; i <= n; ++i) {
            const PreviewRow &row = rows[size_t(i - 1)];
            guard.step(104, [&] { m_yield(); });
            guard.step(106, [&] { setProgress(double(i) / double(n) * 100.0, m_progressText); });
            bool ordinary = false;
            guard.step(108, [&] { ordinary = isOrdinaryFile(row.from); });
            if (!ordinary)
                continue;
            guard.step(110, [&] {
                setProgress(m_progressValue, QStringLiteral("Processing: ") + fileNamePart(row.from));
            });
            guard.step(112, [&] { m_yield(); });
            guard.step(114, [&] {
                const InputFiles::Clash clash = inputs->clash(row);
                if (clash == InputFiles::Clash::OwnFile)
                    return;
                const CopyResult result = clash == InputFiles::Clash::OtherInput
                    ? CopyResult::failure(kInputFile)
                    : copyFileChecked(row.from, row.to, m_yield);
                if (!result.ok)
                    failures << row.to + QStringLiteral(" (") + result.reason + QLatin1Char(')');
            });
        }
    } else {
        guard.step(116, [&] { m_dialogs.message(kFolderMissing); });
    }
    guard.step(118, [&] { setPointer(PointerKind::Default); });
    guard.step(120, [&] { setProgress(0.0, QStringLiteral("Progress Bar")); });
    if (!failures.isEmpty())
        guard.step(122, [&] { m_dialogs.message(failureText(failures)); });
    guard.step(124, [&] { m_dialogs.message(QStringLiteral("Done.")); });
}
