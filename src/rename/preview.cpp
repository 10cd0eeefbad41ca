// The preview commands: refresh, "Add Zero" and "Remove Zero".
#include "app/dialogs.h"
#include "app/engine.h"
#include "app/errorreport.h"
#include "rename/padding.h"

namespace {
const QString kNoFilesPreviewed = QStringLiteral("No files previewed.");

// Rewrites every To path at once, so the view sees one change.
void adjustEveryTo(PreviewModel &preview, QString (*adjust)(const QString &, QChar))
{
    std::vector<QString> to;
    to.reserve(size_t(preview.count()));
    for (const PreviewRow &row : preview.rows())
        to.push_back(adjust(row.to, nativeSeparator()));
    preview.setToTexts(std::move(to));
}
} // namespace

void Engine::previewRename()
{
    Guard guard(m_dialogs, Location::PreviewRename);
    // With no files listed nothing happens, and the preview keeps whatever it held.
    if (m_files.count() == 0)
        return;
    guard.step(100, [&] { setPointer(PointerKind::Hourglass); });
    // autoAddZero appends, so the old rows are cleared first or they would stay in front of the
    // new ones.
    guard.step(102, [&] { m_preview.clear(); });
    guard.step(104, [&] { autoAddZero(m_files, m_outputFolder, m_preview, m_dialogs); });
    // Remove Zero starts off after each refresh, and only Add Zero turns it on.
    guard.step(106, [&] { setRemoveZeroEnabled(false); });
    guard.step(108, [&] { setPointer(PointerKind::Default); });
}

void Engine::addZero()
{
    Guard guard(m_dialogs, Location::AddZero);
    // An empty preview gets a message only; the pointer is never changed and no To is touched.
    if (m_preview.count() == 0) {
        guard.step(100, [&] { m_dialogs.message(kNoFilesPreviewed); });
        return;
    }
    guard.step(102, [&] { setPointer(PointerKind::Hourglass); });
    guard.step(104, [&] { adjustEveryTo(m_preview, withOneMoreZero); });
    // After one more zero every numbered To starts with "0", so there is at least one zero to
    // take.
    guard.step(106, [&] { setRemoveZeroEnabled(true); });
    guard.step(108, [&] { setPointer(PointerKind::Default); });
}

void Engine::removeZero()
{
    Guard guard(m_dialogs, Location::RemoveZero);
    if (m_preview.count() == 0) {
        guard.step(100, [&] { m_dialogs.message(kNoFilesPreviewed); });
        return;
    }
    guard.step(102, [&] { setPointer(PointerKind::Hourglass); });
    // Rows with no zero to spare stay as they are, so widths can part: "07" and "10" become "7"
    // and "10".
    guard.step(104, [&] { adjustEveryTo(m_preview, withOneZeroLess); });
    guard.step(106, [&] {
        // Off as soon as one row has no zero left to give.
        for (const PreviewRow &row : m_preview.rows()) {
            if (!numberStartsWithZero(row.to)) {
                setRemoveZeroEnabled(false);
                break;
            }
        }
    });
    // The pointer goes back to normal only after every step before it.
    guard.step(108, [&] { setPointer(PointerKind::Default); });
}
