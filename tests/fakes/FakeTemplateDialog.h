#pragma once

#include "platform/TemplateDialog.h"

#include <map>
#include <vector>

namespace tolva::test {

// A dialog's controls as plain values; runModal() plays the commands queued in `clicks`.
class FakeTemplateDialog : public platform::TemplateDialog {
public:
    struct Control {
        std::string text;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
    };
    std::map<int, Control> controls;
    std::vector<int> clicks;
    std::optional<int> result;

    void setText(int id, std::string_view text) override { controls[id].text = text; }
    std::string text(int id) const override { return find(id).text; }
    bool checked(int id) const override { return find(id).checked; }
    void setChecked(int id, bool checked) override { controls[id].checked = checked; }
    void setEnabled(int id, bool enabled) override { controls[id].enabled = enabled; }
    void setVisible(int id, bool visible) override { controls[id].visible = visible; }
    int runModal(std::function<void(int)> onCommand) override {
        for (int command : clicks) {
            if (result)
                break;
            onCommand(command);
        }
        return result.value_or(2);
    }
    void end(int value) override { result = value; }

private:
    Control find(int id) const {
        auto it = controls.find(id);
        return it == controls.end() ? Control{} : it->second;
    }
};

} // namespace tolva::test
