// Gifts: how they hang, fall, land, score and cost orders.
#include <gtest/gtest.h>

#include <numeric>

#include "PlayField.h"
#include "field/FieldGlobals.h"
#include "shell/ShellGlobals.h"

using namespace PlayField;

namespace {

constexpr int LAND = FULLY_IN + 5;           // a frame of a fully shown game before the first sled
const double TRACK0 = 1 + 4 * double(0.05f); // the height factor of the highest track

struct Landing {
    int Orders = 0;
    int Score = 0;
    std::vector<std::string> Popups;
    std::vector<std::string> Sounds;
    std::array<int, 5> Colors{};
    int Craters = 0;
};

// Runs a game to frame `frame`, where setup places what lands, and reports what it did.
Landing Land(int frame, const std::function<void()>& setup, Mode mode = Mode::Scored) {
    Landing result;
    Replay replay;
    StartGame(replay, mode);
    size_t soundsBefore = 0;
    replay.Before(frame, [&] {
        soundsBefore = Headless::SoundsPlayed().size();
        setup();
    });
    replay.After(frame, [&] {
        result.Orders = OrdersLeft;
        result.Score = GameScore;
        result.Popups = PopupTexts(Headless::LastFrame());
        for (size_t i = soundsBefore; i < Headless::SoundsPlayed().size(); ++i) {
            result.Sounds.push_back(Headless::SoundsPlayed()[i].Path);
        }
        result.Colors = LightColors();
        result.Craters = CraterList->Count();
    });
    replay.Run(frame);
    return result;
}

const std::string HIT = "sound/Treffer.wav", MISS = "sound/Fehler.wav";

} // namespace

TEST(Gifts, ScoreForAccuracySpeedAndHeightWithinTheSpanOfTheirHouse) {
    struct Case {
        double X, XSpeed;
        int House; // whose light shows the gift's colour; -1: none does
        double Bonus;
        int Points; // -1: a miss
    };
    const Case cases[] = {
        {170, 0.1, 0, TRACK0, 192}, // 80 * 2 * 1.2000000029802322
        {160, 0.1, 0, 1, 200},      // the centre, lowest track
        {160, -0.1, 0, 1, 200},     // the direction does not matter
        {110, 0.1, 0, TRACK0, 0},   // left end of the span: a hit worth nothing
        {210, 0.1, 0, 1, -1},       // right end belongs to the gap
        {109.9, 0.1, 0, 1, -1},     // left of the street
        {590, 0.1, 4, 1, 0},        // left end of the last span
        {650, 0.1, 4, 1, 160},      // (50 - 10) * 2 * 2 * 1
        {689.9, 0.1, 4, 1, 0},      // right end of the last span: 0.4, truncated
        {690, 0.1, 4, 1, -1},       // right of the street
        {400, 0.1, 3, 1, -1},       // over house 2, whose light shows another colour
        {-3.7, 0.1, 0, 1, -1},      // left of the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.X << ", house " << c.House);
        const int houseColour = 2, otherColour = 4;
        std::array<int, 5> colours;
        colours.fill(otherColour);
        if (c.House >= 0) colours[size_t(c.House)] = houseColour;
        const Landing landing = Land(LAND, [&] {
            SetLights(colours, 0); // unmarked: no pattern bonus here
            LandingGift(c.X, c.XSpeed, houseColour, c.Bonus);
        });
        EXPECT_EQ(landing.Craters, 1);
        if (c.Points < 0) {
            EXPECT_EQ(landing.Orders, 9);
            EXPECT_EQ(landing.Score, 0);
            EXPECT_TRUE(landing.Popups.empty());
            EXPECT_EQ(landing.Sounds, std::vector<std::string>{MISS});
            EXPECT_EQ(landing.Colors, colours);
        } else {
            EXPECT_EQ(landing.Orders, 10);
            EXPECT_EQ(landing.Score, c.Points);
            EXPECT_EQ(landing.Popups, std::vector<std::string>{std::to_string(c.Points)});
            EXPECT_EQ(landing.Sounds, std::vector<std::string>{HIT});
            EXPECT_NE(landing.Colors[size_t(c.House)], houseColour) << "the light changes";
        }
    }
}

TEST(Gifts, LandingWhileTheGameFadesCountsNothingButLeavesACrater) {
    struct Case {
        const char* Name;
        int Frame;
        Mode Kind;
    };
    const Case cases[] = {
        {"scored game fading in", FULLY_IN - 1, Mode::Scored},
        {"practice fading in", CLICK + 10, Mode::Practice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Landing landing = Land(
            c.Frame,
            [] {
                SetLights({1, 1, 1, 1, 1});
                LandingGift(160, 0.1, 1); // would hit house 0
                LandingGift(300, 0.1, 5); // would miss
            },
            c.Kind);
        EXPECT_EQ(landing.Orders, 10);
        EXPECT_EQ(landing.Score, 0);
        EXPECT_TRUE(landing.Popups.empty());
        EXPECT_TRUE(landing.Sounds.empty());
        EXPECT_EQ(landing.Colors, (std::array<int, 5>{1, 1, 1, 1, 1}));
        EXPECT_EQ(landing.Craters, 2);
    }
}

TEST(Gifts, PracticeMissesCostOrdersTooWithoutEnding) {
    Replay replay;
    StartGame(replay, Mode::Practice);
    for (int i = 0; i < 12; ++i) {
        replay.Before(LAND + i, [] { LandingGift(20, 0.1, 0); });
    }
    replay.After(LAND + 12, [] {
        EXPECT_EQ(OrdersLeft, -2);
        EXPECT_EQ(PracticeSlide->NewValue, 1);
        EXPECT_EQ(GameOverSlide->NewValue + GameOverHSSlide->NewValue, 0);
    });
    replay.Run(LAND + 12);
}

TEST(Gifts, TwoLandingsInOneFrameAreJudgedInListOrder) {
    const Landing landing = Land(LAND, [] {
        SetLights({3, 0, 0, 0, 0}, 0);
        LandingGift(160, 0.1, 3); // hits house 0, whose light changes
        LandingGift(170, 0.1, 3); // now the light shows another colour: a miss
    });
    EXPECT_EQ(landing.Popups, std::vector<std::string>{"200"});
    EXPECT_EQ(landing.Orders, 9);
    EXPECT_EQ(landing.Sounds, (std::vector<std::string>{HIT, MISS}));
}

TEST(Gifts, CompletingAPatternAddsFivePopupsOverTheLights) {
    // Houses 0, 1, 3 and 4 read A-B-?-B-A; the hit on house 2 changes its colour to any of
    // the five others, each of which completes a mirrored pattern.
    const int A = 0, B = 1, HIT_COLOUR = 2;
    std::vector<TScore> popups;
    Replay replay;
    StartGame(replay);
    replay.Before(LAND, [&] {
        SetLights({A, B, HIT_COLOUR, B, A});
        LandingGift(400, 0.1, HIT_COLOUR);
    });
    replay.After(LAND, [&] {
        ScoreList->ForEach([&](TScore& popup) { popups.push_back(popup); });
        const int c2 = Lights[2].Color;
        const int expected = c2 == A ? 50 : c2 == B ? 20 : 10;
        ASSERT_EQ(popups.size(), 6u);
        EXPECT_EQ(popups[0].Score, 200);
        const int bonusY[] = {431, 427, 460, 430, 431};
        for (size_t i = 1; i < 6; ++i) {
            EXPECT_EQ(popups[i].Score, expected);
            EXPECT_EQ(popups[i].x, 160 + 120 * int(i - 1));
            // Created at the frame's end of the fall, then risen once in the same frame.
            EXPECT_DOUBLE_EQ(popups[i].y, bonusY[i - 1] - double(0.04f) * 10);
        }
        EXPECT_EQ(GameScore, 200 + 5 * expected);
        for (const TLight& light : Lights) {
            EXPECT_EQ(light.Bonus, 0) << "marks cleared";
        }
        EXPECT_EQ(PopupTexts(Headless::LastFrame()).size(), 6u);
    });
    replay.Run(LAND);
}

TEST(Gifts, AHitWithoutAPatternMarksOnlyItsLight) {
    const Landing landing = Land(LAND, [] {
        SetLights({0, 1, 2, 3, 4}, 0);
        LandingGift(280, 0.1, 1);
    });
    EXPECT_EQ(landing.Popups.size(), 1u);
    EXPECT_EQ(Lights[1].Bonus, 1);
    for (size_t i : {0u, 2u, 3u, 4u}) {
        EXPECT_EQ(Lights[i].Bonus, 0);
    }
}

TEST(Gifts, HangFromTheRearOfTheirSledInAColourOfALightAhead) {
    struct Case {
        double Speed;
        int Track;
        double GiftX; // the sled moves to 300 in the frame
        double Bonus;
        int FirstHouse;
    };
    const Case cases[] = {
        {0.1, 0, 312, 1.2000000029802322, 1},
        {-0.1, 1, 352, 1.1500000022351742, 0},
        {0.1, 2, 312, 1.1000000014901161, 1},
        {-0.1, 3, 352, 1.050000000745058, 0},
        {0.1, 4, 312, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.Track << ", speed " << c.Speed);
        Replay replay;
        StartGame(replay);
        TGift* gift = nullptr;
        int loaded = 0;
        replay.Before(LAND, [&] {
            // Only the light of the house behind the sled shows colour 5.
            std::array<int, 5> colours = {0, 0, 0, 0, 0};
            colours[c.FirstHouse == 1 ? 0 : 4] = 5;
            SetLights(colours);
            loaded = GiftsLoaded;
            gift = LoadedSled(300, c.Speed, c.Track).Gift;
        });
        replay.After(LAND, [&] {
            ASSERT_NE(gift, nullptr);
            EXPECT_EQ(gift->Color, 0) << "never the colour only the house behind shows";
            EXPECT_EQ(gift->x, c.GiftX);
            EXPECT_EQ(gift->y, 74 + 40 * c.Track);
            EXPECT_EQ(gift->Bonus, c.Bonus);
            EXPECT_EQ(gift->xSpeed, c.Speed);
            EXPECT_EQ(gift->ySpeed, 0);
            EXPECT_EQ(GiftsLoaded, loaded + 1);
            const std::vector<TDrawCommand> drawn =
                DrawsOf(Headless::LastFrame(), "grafiken/Geschenk.png");
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].Rotation, 0);
            EXPECT_EQ(drawn[0].Red, 255);
            EXPECT_EQ(drawn[0].Green + drawn[0].Blue, 0);
        });
        replay.Run(LAND);
    }
}

TEST(Gifts, FallUnderGravityTurningWithTheirSpeedAndLandBelowTheGroundLine) {
    Replay replay;
    StartGame(replay);
    replay.Before(LAND, [&] {
        SetLights({0, 0, 0, 0, 0});
        SledNextMillis = CurrentMillis + 1000000; // no other sleds
        LoadedSled(300, 0.1, 0);
    });
    replay.Before(LAND + 1, [] { Replay::Click(330, 80); });
    std::vector<double> ys, ySpeeds;
    bool landed = false;
    replay.EveryFrame([&] {
        if (Headless::FramesFlipped() <= LAND) return;
        std::vector<TDrawCommand> drawn = DrawsOf(Headless::LastFrame(), "grafiken/Geschenk.png");
        if (drawn.empty()) {
            landed = true;
            return;
        }
        ASSERT_FALSE(landed) << "a landed gift is gone from the next frame on";
        ys.push_back(drawn[0].Y);
        if (GiftList->Count() == 1) {
            TGift& gift = *GiftList->First();
            ySpeeds.push_back(gift.ySpeed);
            EXPECT_DOUBLE_EQ(drawn[0].Rotation, gift.xSpeed * gift.ySpeed * 5000);
        }
    });
    replay.Run(LAND + 300);
    ASSERT_TRUE(landed);
    EXPECT_EQ(ys[0], 74) << "released in its frame, falls from the next";
    EXPECT_DOUBLE_EQ(ySpeeds[1], double(0.0002f) * 10);
    EXPECT_DOUBLE_EQ(ySpeeds[2], double(0.0002f) * 20);
    EXPECT_GT(ys.back(), 560) << "drawn once more where it landed";
    EXPECT_LE(ys[ys.size() - 2], 560);
    EXPECT_EQ(CraterList->Count(), 1);
}

TEST(Gifts, AGiftExactlyOnTheGroundLineHasNotLanded) {
    Replay replay;
    StartGame(replay);
    TSled carrier; // holds the gift against gravity, so it moves exactly
    replay.Before(LAND, [&] {
        TGift& gift = LandingGift(200, 0, 0);
        gift.Sled = &carrier;
        gift.y = 559;
        gift.ySpeed = 0.1;
    });
    replay.After(LAND, [] {
        EXPECT_EQ(GiftList->Count(), 1);
        EXPECT_EQ(CraterList->Count(), 0);
    });
    replay.After(LAND + 1, [] {
        EXPECT_EQ(GiftList->Count(), 0);
        EXPECT_EQ(CraterList->Count(), 1);
    });
    replay.Run(LAND + 1);
}
