/*
 * Holds the play field's shared state; the lists start as null pointers and must be created before
 * anything dereferences them.
 */
#include "field/FieldGlobals.h"

std::array<TColor, 6> Palette{};
ImageRef CraterImage;
std::unique_ptr<TList<TCrater>> CraterList;
ImageRef GiftImage;
std::unique_ptr<TList<TGift>> GiftList;
ImageRef LightImage;
std::array<int32_t, 5> LightBonusY{};
std::array<TLight, 5> Lights{};
ImageRef SymbolImage;
std::unique_ptr<TList<TScore>> ScoreList;
ImageRef SledImage;
std::array<int32_t, 5> TrackUsed{};
std::unique_ptr<TList<TSled>> SledList;
int SledCount = 0;
int32_t SledNextMillis = 0;
ImageRef SmokeImage;
std::unique_ptr<TList<TSmoke>> SmokeList;
std::array<int32_t, 5> SmokeNextMillis{};
// ChimneyX and ChimneyY pair up by index: chimney 0 stands at (128, 459).
const std::array<int32_t, 5> ChimneyX = {128, 263, 382, 514, 619};
const std::array<int32_t, 5> ChimneyY = {459, 450, 485, 451, 455};
