// The preview commands: refresh, "Add Zero" and "Remove Zero".
#include "controller/dialogs.h"
#include "controller/controller.h"
#include "controller/locations.h"
#include "core/failure.h"
#include "plan/padding.h"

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

void Controller::previewRename()
{
    Guard guard(reporter(), Location::PreviewRename);
    if (m_files.count() == 0)
        return;
    guard.step(100, [&] { setPointer(PointerKind::Hourglass); });
    guard.step(102, [&] { m_preview.clear(); });
    guard.step(104, [&] { autoAddZero(); });
    guard.step(106, [&] { setRemoveZeroEnabled(false); });
    guard.step(108, [&] { setPointer(PointerKind::Default); });
}

void Controller::autoAddZero()
{
    Guard guard(reporter(), Location::AutoAddZero);
    std::vector<PreviewRow> rows;
    guard.step(100, [&] { rows = paddedRows(m_files.items(), m_outputFolder); });
    guard.step(200, [&] { m_preview.append(std::move(rows)); });
}

void Controller::addZero()
{
    Guard guard(reporter(), Location::AddZero);
    if (m_preview.count() == 0) {
        guard.step(100, [&] { m_dialogs.message(kNoFilesPreviewed); });
        return;
    }
    guard.step(102, [&] { setPointer(PointerKind::Hourglass); });
    guard.step(104, [&] { adjustEveryTo(m_preview, withOneMoreZero); });
    guard.step(106, [&] { setRemoveZeroEnabled(true); });
    guard.step(108, [&] { setPointer(PointerKind::Default); });
}

void Controller::removeZero()
{
    Guard guard(reporter(), Location::RemoveZero);
    if (m_preview.count() == 0) {
        guard.step(100, [&] { m_dialogs.message(kNoFilesPreviewed); });
        return;
    }
    guard.step(102, [&] { setPointer(PointerKind::Hourglass); });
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
    guard.step(108, [&] { setPointer(PointerKind::Default); });
}
