/*
 * Drives one Match object at a time: players take seats through the seat helper, start opens the
 * match, and paint, shots and moves are fed in and their results compared. Time passes only
 * through advance, whose returned happenings report the countdown, so minutes of play are tested
 * without waiting. The order of calls matters, because players must be seated before they act and
 * paint scores only while the match runs. Each test builds its own Match, so no seats, points or
 * owners carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/Match.h"

// The rules of a shared match, without a network or a world: seats and names, the paint
// rules with owners, points and the winner, the countdown and the next match, moves.
namespace {

using namespace vorn::net;

// These values also index the amounts array of paintOf, so their order must agree with it:
// amounts[kRed] is the fourth entry.
constexpr PaintIndex kBlue = 0, kBrown = 1, kGreen = 2, kRed = 3, kYellow = 4;
// Objects 0..3: greenery (150, green only), a trunk (200, brown only), water (250, blue
// only), a barn (100, any colour).
const std::vector<std::string> kObjects = {"Bush_01_Leaf", "Oak_01_Tree", "Farm_Pond_water", "Barn"};
constexpr std::uint16_t kBush = 0, kTrunk = 1, kPond = 2, kBarn = 3;

// A refused join fails the test without stopping it, and the fallback 0 lets the remaining checks
// run against seat 0. After such a failure, later messages may only be consequences of the first.
PlayerSlot seat(Match& match, const std::string& name) {
  Refusal refusal{};
  const std::optional<PlayerSlot> slot = match.join(name, refusal);
  EXPECT_TRUE(slot) << name;
  return slot.value_or(0);
}

TEST(Match, PlayersTakeTheLowestFreeSeatNamesAreToldApartAndAFifthOrABadNameIsRefused) {
  Match match(kObjects, {0, 4, 0});
  EXPECT_EQ(seat(match, "Ana"), 0);
  EXPECT_EQ(seat(match, "Ana"), 1);
  EXPECT_EQ(seat(match, "Sixteen chars ok"), 2);
  EXPECT_EQ(seat(match, "Sixteen chars ok"), 3);
  EXPECT_EQ(match.nameOf(1), "Ana 2");
  // Adding " 2" to all sixteen characters would give eighteen, so the end of the name gives way:
  // "ok" goes and one space stays before the 2, fifteen characters in all.
  EXPECT_EQ(match.nameOf(3), "Sixteen chars 2");

  Refusal refusal{};
  EXPECT_FALSE(match.join("Eve", refusal));
  EXPECT_EQ(refusal, Refusal::GameFull);
  // Freeing a seat first means a full game cannot explain the refusals below. The variable still
  // holds GameFull here, so reading Name afterwards shows that join wrote a new reason.
  match.leave(1);
  EXPECT_EQ(match.playerCount(), 3u);
  for (const char* bad : {"", "seventeen chars!!", "new\nline"}) {
    EXPECT_FALSE(match.join(bad, refusal)) << bad;
    EXPECT_EQ(refusal, Refusal::Name);
  }
  EXPECT_EQ(seat(match, "Ana"), 1) << "the freed seat";
  EXPECT_EQ(match.nameOf(1), "Ana 2");
}

TEST(Match, EveryObjectCountsOnceForThePlayerWhoseBallPaintsItFirst) {
  Match match(kObjects, {0, 4, 0});
  const PlayerSlot ana = seat(match, "Ana"), ben = seat(match, "Ben");
  ASSERT_TRUE(match.start());
  struct Case {
    PlayerSlot shooter;
    std::uint16_t object;
    PaintIndex paint;
    ShotOutcome outcome;
  };
  const Case cases[] = {
      {ana, kBush, kRed, ShotOutcome::Refused},    // a target refuses another colour
      {ana, kBush, kGreen, ShotOutcome::Scored},   // 150 for Ana
      {ana, kBush, kGreen, ShotOutcome::Taken},    // hers already
      {ben, kBush, kGreen, ShotOutcome::Refused},  // Ana took it first
      {ben, kTrunk, kBrown, ShotOutcome::Scored},  // 200 for Ben
      {ben, kBarn, kRed, ShotOutcome::Scored},     // 100 for Ben
      {ana, kBarn, kBlue, ShotOutcome::Taken},     // any colour on a plain object: blue now, still Ben's
      {ana, kPond, kYellow, ShotOutcome::Refused},
      {ana, 4, kBlue, ShotOutcome::Taken},         // no such object: nothing happens
  };
  // The rows run in order on the same match, and each outcome depends on the owners left by
  // earlier rows, so reordering them changes the expected results.
  for (const Case& c : cases) EXPECT_EQ(match.paint(c.shooter, c.object, c.paint), c.outcome) << c.object;
  EXPECT_EQ(match.pointsOf(ana), 150);
  EXPECT_EQ(match.pointsOf(ben), 300);
  EXPECT_EQ(match.object(kBarn).owner, ben);
  EXPECT_EQ(match.object(kBarn).paint.colour, vorn::facts::paint.blue);

  const Welcome welcome = match.welcomeFor(ana);
  EXPECT_TRUE(welcome.matchRunning);
  // The bush, the trunk and the barn were painted. The pond refused yellow and is not listed,
  // which makes the barn entry 2 although its object number is 3.
  ASSERT_EQ(welcome.painted.size(), 3u);
  EXPECT_EQ(welcome.painted[0].object, kBush);
  EXPECT_EQ(welcome.painted[0].owner, ana);
  EXPECT_EQ(welcome.painted[2].object, kBarn);
  EXPECT_EQ(welcome.painted[2].paint, kBlue);
  EXPECT_EQ(welcome.painted[2].owner, ben);
  ASSERT_EQ(welcome.players.size(), 2u);
  EXPECT_EQ(welcome.players[0].name, "Ben") << "the leader first";
}

TEST(Match, AShotTakesPaintOnlyWhileTheMatchRunsAndThePickUpComesOnce) {
  MatchSettings settings;
  settings.startingPaint = 2;
  Match match(kObjects, {0, 4, 0}, settings);
  const PlayerSlot ana = seat(match, "Ana"), ben = seat(match, "Ben");
  EXPECT_FALSE(match.fire(ana, kRed)) << "no match runs yet";
  ASSERT_TRUE(match.start());
  EXPECT_FALSE(match.start()) << "one runs already";
  EXPECT_TRUE(match.fire(ana, kRed));
  EXPECT_TRUE(match.fire(ana, kRed));
  EXPECT_FALSE(match.fire(ana, kRed)) << "red is used up";
  EXPECT_FALSE(match.fire(3, kRed)) << "an empty seat";
  // Two red shots went through, so only the fourth entry drops from 2 to 0. The refused shots took
  // nothing.
  EXPECT_EQ(match.paintOf(ana).amounts, (std::array<std::uint16_t, 5>{2, 2, 2, 0, 2}));
  EXPECT_TRUE(match.pickUp(ben));
  EXPECT_FALSE(match.pickUp(ana));
  // The pick-up adds 10 green to the starting 2. It is one for the whole match: after Ben has it,
  // Ana gets nothing.
  EXPECT_EQ(match.paintOf(ben).amounts[kGreen], 12);
  EXPECT_TRUE(match.welcomeFor(ana).pickupTaken);
}

TEST(Match, TheCountdownEndsTheMatchAndTheNextStartsFifteenSecondsLaterAfresh) {
  Match match(kObjects, {0, 4, 0});
  const PlayerSlot ana = seat(match, "Ana");
  ASSERT_TRUE(match.start());
  match.paint(ana, kBarn, kRed);
  std::vector<Match::Happening> happened;
  // The cap of 2100 steps is 210 seconds, a little more than the 200 of a match, so a countdown
  // that never ends fails the checks below instead of hanging the test.
  for (int step = 0; step < 2100 && match.running(); ++step)  // in tenths of a second
    for (const Match::Happening& h : match.advance(0.1f)) happened.push_back(h);
  ASSERT_FALSE(happened.empty());
  EXPECT_EQ(happened.front().kind, Match::Happening::Kind::Tick);
  EXPECT_EQ(happened.front().secondsLeft, 199);
  EXPECT_EQ(happened.back().kind, Match::Happening::Kind::Ended);
  // One tick for each whole second from 199 down to 1; zero is reported as Ended, not as a tick.
  EXPECT_EQ(happened.size(), 200u) << "199 ticks, then the end";
  EXPECT_FALSE(match.running());
  // A stall of many seconds is one tick, telling where the countdown is now.
  Match stalled(kObjects, {0, 4, 0});
  seat(stalled, "Ana");
  ASSERT_TRUE(stalled.start());
  const std::vector<Match::Happening> once = stalled.advance(12.5f);
  ASSERT_EQ(once.size(), 1u);
  // 200 - 12.5 leaves 187.5 seconds, and the tick rounds up to 188.
  EXPECT_EQ(once[0].secondsLeft, 188);
  EXPECT_FALSE(match.start()) << "the next match comes by itself";

  happened.clear();
  int tenths = 0;
  for (; tenths < 200 && !match.running(); ++tenths)
    for (const Match::Happening& h : match.advance(0.1f)) happened.push_back(h);
  // 15 seconds in steps of 0.1 are 150 steps; the tolerance of one allows for rounding in the
  // summed floats.
  EXPECT_NEAR(tenths, 150, 1) << "fifteen seconds after the end";
  ASSERT_EQ(happened.size(), 1u);
  EXPECT_EQ(happened[0].kind, Match::Happening::Kind::Started);
  EXPECT_EQ(happened[0].secondsLeft, 200);
  EXPECT_EQ(match.pointsOf(ana), 0);
  EXPECT_FALSE(match.object(kBarn).owner);
  EXPECT_EQ(match.paintOf(ana).amounts[kRed], 50);

  // With nobody left when the delay ends, the server waits for the next Enter.
  match.paint(ana, kBarn, kRed);
  // A single long step uses up the whole countdown. Ana leaves only after the end, so the 16
  // seconds that follow outlast the delay with no seat taken, and nothing starts or is reported.
  match.advance(200.0f);
  match.leave(ana);
  EXPECT_TRUE(match.advance(16.0f).empty());
  seat(match, "Ben");
  EXPECT_TRUE(match.start());
}

TEST(Match, ReachingTheTargetEndsTheMatchAndEqualPointsGoToWhoReachedThemFirst) {
  MatchSettings settings;
  settings.targetPoints = 300;
  Match match(kObjects, {0, 4, 0}, settings);
  const PlayerSlot ana = seat(match, "Ana"), ben = seat(match, "Ben"), cleo = seat(match, "Cleo");
  ASSERT_TRUE(match.start());
  EXPECT_EQ(match.paint(ben, kBarn, kYellow), ShotOutcome::Scored);  // Ben 100 at 0 s
  match.advance(2.0f);
  // The barn is already Ben's, so Ana's yellow earns no points and she still has 0 before the
  // bush.
  EXPECT_EQ(match.paint(ana, kBarn, kYellow), ShotOutcome::Taken);
  match.advance(1.0f);
  EXPECT_EQ(match.paint(cleo, kTrunk, kBrown), ShotOutcome::Scored);  // Cleo 200 at 3 s
  match.advance(1.0f);
  EXPECT_EQ(match.paint(ana, kBush, kGreen), ShotOutcome::Scored);  // Ana 150 at 4 s
  const std::vector<PlayerEntry> table = match.table();
  ASSERT_EQ(table.size(), 3u);
  // Ordered by points, 200, 150, 100, which differs from the seat order Ana, Ben, Cleo.
  EXPECT_EQ(table[0].slot, cleo);
  EXPECT_EQ(table[1].slot, ana);
  EXPECT_EQ(table[2].slot, ben);
  EXPECT_TRUE(match.running());
  EXPECT_EQ(match.paint(ben, kTrunk, kBrown), ShotOutcome::Refused);  // Cleo's
  EXPECT_EQ(match.paint(ben, kBush, kGreen), ShotOutcome::Refused);   // Ana's
  // 100 + 250 passes the target of 300 without hitting it exactly. The paint call itself ends the
  // match, so running is false below with no advance in between.
  EXPECT_EQ(match.paint(ben, kPond, kBlue), ShotOutcome::Scored);     // Ben 350: the target
  EXPECT_FALSE(match.running());
  EXPECT_EQ(match.table()[0].slot, ben);
  // While the match ran, a target owned by someone else answered Refused, as the trunk and the
  // bush did above. After the end the answer is Taken.
  EXPECT_EQ(match.paint(ana, kPond, kBlue), ShotOutcome::Taken) << "a ball after the end changes nothing";

  // Equal points: the one who reached them first leads.
  Match level(std::vector<std::string>{"Barn", "Shed"}, {0, 4, 0});
  const PlayerSlot early = seat(level, "Early"), late = seat(level, "Late");
  ASSERT_TRUE(level.start());
  level.advance(1.0f);
  level.paint(late, 1, kRed);
  level.advance(1.0f);
  level.paint(early, 0, kRed);
  // Late sits in the higher seat, so seat order alone would put Early first.
  EXPECT_EQ(level.table()[0].slot, late) << "100 each: Late reached it a second sooner";
}

TEST(Match, AMoveThatCouldNotHaveBeenWalkedIsRefusedAndThePlayerStays) {
  Match match(kObjects, {0, 4, 0});
  const PlayerSlot ana = seat(match, "Ana");
  // Speed is judged against the time that has passed, so the clock must advance before a move: 5
  // units from the start position in 0.5 seconds.
  match.advance(0.5f);
  EXPECT_TRUE(match.move(ana, {5, 4, 0}, 1.0f, 0.0f)) << "10 units a second";
  match.advance(0.1f);
  EXPECT_FALSE(match.move(ana, {50, 4, 0}, 1.0f, 0.0f)) << "450 units a second";
  // The refused step was 45 units in 0.1 seconds. The position stays at the last accepted move,
  // not at the start position.
  EXPECT_EQ(match.poses(1).players.at(0).position, glm::vec3(5, 4, 0));
  EXPECT_FALSE(match.move(3, {5, 4, 0}, 0.0f, 0.0f)) << "an empty seat";
}

}  // namespace
