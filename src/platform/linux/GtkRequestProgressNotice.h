#pragma once

#include "platform/RequestProgressNotice.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

typedef struct _GtkWindow GtkWindow;
typedef struct _GtkWidget GtkWidget;

namespace tolva::platform {

// The progress notice as a GTK message dialog with a Cancel button.
class GtkRequestProgressNotice : public RequestProgressNotice,
                                 public std::enable_shared_from_this<GtkRequestProgressNotice> {
public:
    using WindowFinder = std::function<GtkWindow*(WindowId)>;

    explicit GtkRequestProgressNotice(WindowFinder findWindow) : m_findWindow(std::move(findWindow)) {}

    bool run(WindowId owner, std::string_view text, std::string_view caption) override;
    void close() override;

private:
    static int closeOnUiThread(void* data);

    WindowFinder m_findWindow;
    std::mutex m_mutex;
    bool m_closed = false;
    GtkWidget* m_dialog = nullptr;
};

class GtkRequestProgressNotices : public RequestProgressNotices {
public:
    explicit GtkRequestProgressNotices(GtkRequestProgressNotice::WindowFinder findWindow = {})
        : m_findWindow(std::move(findWindow)) {}
    std::shared_ptr<RequestProgressNotice> make() override {
        return std::make_shared<GtkRequestProgressNotice>(m_findWindow);
    }

private:
    GtkRequestProgressNotice::WindowFinder m_findWindow;
};

} // namespace tolva::platform
