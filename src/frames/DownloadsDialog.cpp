/*
 * Holds the texts, actions and rows a downloads model hands over, and shows them in a skinned
 * dialog window that is made only when asked for. Each present() on a closed dialog builds a fresh
 * Window, asking the owner callback for its parent; the window's init calls fill(), which wires
 * the list's row buttons to the stored actions and then shows the rows. setTexts and setRows
 * always store their input and push it into the window only while it is open.
 */
#include "frames/DownloadsDialog.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"

#include <algorithm>

namespace tolva {

class DownloadsDialog::Window : public platform::SkinnedDialog {
public:
    Window(const platform::DialogEnvironment& environment, DownloadsDialog& owner)
        : SkinnedDialog(environment, language_dialog::kDownloads, platform::PaletteSource::Language),
          m_owner(owner) {}
    platform::TemplateDialog& controls() { return dialog(); }

protected:
    // Runs at every opening, so texts and rows given while the dialog was closed appear then.
    void onInit() override { m_owner.fill(); }
    void onCommand(int commandId) override {
        if (commandId == downloads_control::kClearFinished && m_owner.m_actions.clearFinished)
            m_owner.m_actions.clearFinished();
    }

private:
    DownloadsDialog& m_owner;
};

DownloadsDialog::DownloadsDialog(const platform::DialogEnvironment& environment, Owner owner)
    : m_environment(environment), m_owner(std::move(owner)) {}

DownloadsDialog::~DownloadsDialog() = default;

bool DownloadsDialog::isOpen() const {
    return m_window && m_window->isOpen();
}

void DownloadsDialog::setTexts(const Texts& texts) {
    m_texts = texts;
    if (isOpen())
        fill();
}

void DownloadsDialog::setRows(const std::vector<platform::DownloadRow>& rows) {
    m_rows = rows;
    if (isOpen())
        showRows();
}

void DownloadsDialog::present() {
    if (isOpen() || m_unavailable)
        return;
    platform::DialogEnvironment environment = m_environment;
    if (m_owner)
        environment.owner = m_owner();
    // Each opening builds the window anew, centred on the window it belongs to now.
    m_window = std::make_unique<Window>(environment, *this);
    // A failed opening drops the window and sets m_unavailable, so every later present() returns
    // at once without trying again.
    if (!m_window->open()) {
        m_window.reset();
        m_unavailable = true;
    }
}

void DownloadsDialog::fill() {
    platform::TemplateDialog& controls = m_window->controls();
    // The template names the window and its own buttons (with their keys); the rows' buttons
    // take the texts given.
    if (platform::TransferList* list = controls.transferList(downloads_control::kList))
        list->setButtons({m_texts.cancel, m_texts.openFolder,
                          [this](uint64_t id) {
                              // m_actions is read at click time, so actions set after fill() still
                              // take effect.
                              if (m_actions.cancel)
                                  m_actions.cancel(id);
                          },
                          [this](uint64_t id) {
                              if (m_actions.openFolder)
                                  m_actions.openFolder(id);
                          }});
    showRows();
}

void DownloadsDialog::showRows() {
    platform::TemplateDialog& controls = m_window->controls();
    if (platform::TransferList* list = controls.transferList(downloads_control::kList))
        list->setRows(m_rows);
    // A row that can no longer be cancelled has ended one way or another.
    const bool finished = std::any_of(m_rows.begin(), m_rows.end(),
                                      [](const platform::DownloadRow& row) { return !row.canCancel; });
    controls.setEnabled(downloads_control::kClearFinished, finished);
}

} // namespace tolva
