#pragma once
// Which of the left panel's four sections show only their header, and where the blocks under
// the Light section stand for that folding. All unfolded at start.

namespace quenlar {

enum class PanelSection { Light, Game, Response, Report };

class PanelFolding {
public:
    bool folded(PanelSection section) const { return folded_[index(section)]; }
    void toggle(PanelSection section) { folded_[index(section)] = !folded_[index(section)]; }
    void foldAll() { folded_[0] = folded_[1] = folded_[2] = folded_[3] = true; }

    // The top of the blocks under the Light section (the macro button at +120): they move up by
    // 195 pixels when the Light section is folded.
    int optionsTop() const { return folded(PanelSection::Light) ? 30 : 225; }
    // The Response Time block's height, header and selector: 40 folded, 75 unfolded.
    int responseHeight() const { return folded(PanelSection::Response) ? 40 : 75; }
    // The response-time list opens upwards from its selector, over the panel.
    int responseListTop() const { return optionsTop() + 47; }
    int reportBlockTop() const { return optionsTop() + 220 + responseHeight(); }

private:
    static int index(PanelSection section) { return static_cast<int>(section); }
    bool folded_[4] = {false, false, false, false};
};

} // namespace quenlar
