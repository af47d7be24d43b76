// The recording a whole game is compared with tells a different frame from the same one: a
// quad added, dropped, reordered or moved by a thousandth of a pixel changes it, the last
// bits a compiler's choice of instructions leaves in a double do not, and neither do the
// quads of a picture left out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "QuadRecording.h"

namespace {

TImage Gift, Icon;

std::vector<TDrawCommand> Frame() {
    Gift.Path = "grafiken/Geschenk.png";
    Icon.Path = "grafiken/Ton.png";
    TDrawCommand gift;
    gift.Image = &Gift;
    gift.X = 150.25;
    gift.Y = 233.1;
    gift.Rotation = 12.5;
    gift.Alpha = 0.75;
    gift.CornerX[0] = 140.25f;
    TDrawCommand icon;
    icon.Image = &Icon;
    icon.Frame = 1;
    icon.X = 20;
    return {gift, icon};
}

std::string Recorded(const std::vector<TDrawCommand>& frame) {
    TQuadRecording recording;
    recording.LeaveOut("grafiken/Ton.png", 4);
    recording.Add(frame);
    return recording.Text();
}

} // namespace

TEST(QuadRecording, ChangesWithEveryQuadThatDrawsDifferentlyAndWithNoOther) {
    struct Case {
        const char* Name;
        std::function<void(std::vector<TDrawCommand>&)> Change;
        bool Differs;
    };
    const Case cases[] = {
        {"the same frame", [](auto&) {}, false},
        {"the last bit of a position", [](auto& f) { f[0].X = std::nextafter(f[0].X, 1e9); },
         false},
        {"the last bit of a corner",
         [](auto& f) { f[0].CornerX[0] = std::nextafter(f[0].CornerX[0], 1e9f); }, false},
        {"a quad of a picture left out",
         [](auto& f) {
             f.push_back(f[1]);
             f.back().Frame = 4;
         },
         false},
        {"moved a thousandth of a pixel", [](auto& f) { f[0].X += 0.001; }, true},
        {"a corner moved a thousandth", [](auto& f) { f[0].CornerX[0] += 0.001f; }, true},
        {"turned a thousandth of a degree", [](auto& f) { f[0].Rotation += 0.001; }, true},
        {"fainter", [](auto& f) { f[0].Alpha -= 0.001; }, true},
        {"another cell", [](auto& f) { f[1].Frame = 2; }, true},
        {"another tint", [](auto& f) { f[0].Red = 254; }, true},
        {"a quad more", [](auto& f) { f.push_back(f[0]); }, true},
        {"a quad less", [](auto& f) { f.pop_back(); }, true},
        {"two quads swapped", [](auto& f) { std::swap(f[0], f[1]); }, true},
    };
    const std::string original = Recorded(Frame());
    for (const Case& c : cases) {
        std::vector<TDrawCommand> frame = Frame();
        c.Change(frame);
        EXPECT_EQ(Recorded(frame) != original, c.Differs) << c.Name;
    }
}
