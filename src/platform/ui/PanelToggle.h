// ui/PanelToggle.h — opens and closes one panel (a drawer of buttons, the keys overlay) from a
// button wired to Toggle, or from its own virtual key (F1 for the keys overlay; 0 for none).
// Optional objects follow the state: `openMarks` show while the panel is open, `closedMarks`
// while it is shut (the drawer handle's two icons).
// Does not animate or lay out the panel.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {

class ReflectionRegistry;

class PanelToggle : public Component {
public:
    Ref<SceneObject> panel;
    int key = 0;  // virtual key that toggles it; 0 for none
    std::vector<Ref<SceneObject>> openMarks;
    std::vector<Ref<SceneObject>> closedMarks;

    static void registerType(ReflectionRegistry& reg);
    void awake() override;
    void start() override;
    void update() override;

    void Toggle();
    void Open();
    void Close();
    bool isOpen() const;

private:
    void set(bool open);
};

}  // namespace tv
