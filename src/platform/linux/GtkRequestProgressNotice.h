#pragma once

#include "platform/RequestProgressNotice.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

typedef struct _GtkWindow GtkWindow;
typedef struct _GtkWidget GtkWidget;

namespace tolva::platform {

// The progress notice: the language's template in the skinned look once the language is known,
// a GTK message dialog with a Cancel button before.
class GtkRequestProgressNotice : public RequestProgressNotice,
                                 public std::enable_shared_from_this<GtkRequestProgressNotice> {
public:
    using WindowFinder = std::function<GtkWindow*(WindowId)>;

    explicit GtkRequestProgressNotice(WindowFinder findWindow,
                                      std::shared_ptr<const NoticeTemplate> layout = nullptr)
        : m_findWindow(std::move(findWindow)), m_template(std::move(layout)) {}

    bool run(WindowId owner, std::string_view text, std::string_view caption) override;
    void close() override;

private:
    static int closeOnUiThread(void* data);
    bool runTemplate(GtkWindow* parent, std::string_view text, std::string_view caption);

    WindowFinder m_findWindow;
    std::shared_ptr<const NoticeTemplate> m_template;
    std::function<void()> m_closeShown; // closes the template's dialog while it is up
    std::mutex m_mutex;
    bool m_closed = false;
    GtkWidget* m_dialog = nullptr;
};

class GtkRequestProgressNotices : public RequestProgressNotices {
public:
    explicit GtkRequestProgressNotices(GtkRequestProgressNotice::WindowFinder findWindow = {})
        : m_findWindow(std::move(findWindow)) {}
    std::shared_ptr<RequestProgressNotice> make() override {
        std::lock_guard lock(m_mutex);
        return std::make_shared<GtkRequestProgressNotice>(m_findWindow, m_template);
    }
    // Later notices use this template.
    void useTemplate(NoticeTemplate layout) {
        auto shared = std::make_shared<const NoticeTemplate>(std::move(layout));
        std::lock_guard lock(m_mutex);
        m_template = std::move(shared);
    }

private:
    GtkRequestProgressNotice::WindowFinder m_findWindow;
    std::mutex m_mutex;
    std::shared_ptr<const NoticeTemplate> m_template;
};

} // namespace tolva::platform
