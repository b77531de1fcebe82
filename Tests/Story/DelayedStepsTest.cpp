// The queue of delayed script steps the scene and the episode share: due steps run soonest first, what a
// running step queues inherits its overdue time even when the step flushed the queue, and a flush runs each
// action once as a flush and again as a repeat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Logic/ActionRunning.h"
#include "Logic/ActionVocabulary.h"

namespace {

SActionStep RunAction(const std::wstring& name, float delay) {
  SActionStep s;
  s.mName = AN_RUN;
  s.mType = AT_ACTION;
  s.mPar1 = name;
  s.mDelay = delay;
  return s;
}

}  // namespace

TEST(DelayedSteps, DueStepsRunSoonestFirstAndTheRestWait) {
  CDelayedSteps q;
  q.Queue(RunAction(L"late", 0.5f));
  q.Queue(RunAction(L"early", 0.2f));
  q.Queue(RunAction(L"later", 2.0f));
  std::vector<std::wstring> ran;
  q.Update(1.0f, [&](SActionStep& s, int call) {
    EXPECT_EQ(call, AC_RUN);
    ran.push_back(s.mPar1);
  });
  EXPECT_EQ(ran, (std::vector<std::wstring>{L"early", L"late"}));
  ASSERT_EQ(q.size(), 1u);
  EXPECT_FLOAT_EQ(q.Entries()[0].mStep.mDelay, 1.0f);
}

TEST(DelayedSteps, WhatARunQueuesIsAsOverdueAsTheStepEvenAfterAFlush) {
  // The first step is 0.5 s overdue; what it queues (0.25 s) is then due in the same update. The same holds
  // when the step emptied the queue before queuing.
  for (const bool flushFirst : {false, true}) {
    CDelayedSteps q;
    q.Queue(RunAction(L"first", 0.5f));
    q.Queue(RunAction(L"waiting", 5.0f));
    std::vector<std::wstring> ran;
    q.Update(1.0f, [&](SActionStep& s, int) {
      ran.push_back(s.mPar1);
      if (s.mPar1 == L"first") {
        if (flushFirst) q.clear();
        q.Queue(RunAction(L"queued", 0.25f));
      }
    });
    EXPECT_EQ(ran, (std::vector<std::wstring>{L"first", L"queued"})) << "flush first: " << flushFirst;
    EXPECT_EQ(q.size(), flushFirst ? 0u : 1u);
  }
}

TEST(DelayedSteps, AFlushRunsEveryStepAtOnceAndMarksARepeatedAction) {
  CDelayedSteps q;
  q.Queue(RunAction(L"b", 2.0f));
  q.Queue(RunAction(L"a", 1.0f));
  q.Queue(RunAction(L"a", 3.0f));
  q.Queue(RunAction(L"forever", 10000.0f));
  std::vector<std::pair<std::wstring, int>> ran;
  q.Flush([&](SActionStep& s, int call) {
    EXPECT_EQ(s.mDelay, 0.0f);
    ran.emplace_back(s.mPar1, call);
  });
  const std::vector<std::pair<std::wstring, int>> expected = {
      {L"a", AC_FLUSH}, {L"b", AC_FLUSH}, {L"a", AC_FLUSH_AGAIN}};
  EXPECT_EQ(ran, expected);
  EXPECT_TRUE(q.empty());  // the step that waits for ever is dropped
}

// A story that repeats one delayed step queues it a great many times: each is taken at the cost of one, not
// of the whole queue (a queue of 200,000 took minutes), in the same order: soonest first, and of the steps due
// together the first queued. What a flushed step queues joins the flush in its place.
TEST(DelayedSteps, AGreatManyStepsRunAndFlushSoonestFirstInTheOrderQueued) {
  constexpr int kSteps = 200000;
  auto delayOf = [](int i) { return 0.25f * static_cast<float>(i % 4 + 1); };  // 0.25 .. 1 s
  auto expectOrder = [&](const std::vector<int>& order, int count) {
    ASSERT_EQ(order.size(), static_cast<size_t>(count));
    for (size_t k = 1; k < order.size(); ++k) {
      const float before = delayOf(order[k - 1]), now = delayOf(order[k]);
      ASSERT_TRUE(before < now || (before == now && order[k - 1] < order[k])) << "at " << k;
    }
  };
  CDelayedSteps q;
  for (int i = 0; i < kSteps; ++i) q.Queue(RunAction(std::to_wstring(i), delayOf(i)));
  std::vector<int> order;
  q.Update(1.0f, [&](SActionStep& s, int) { order.push_back(std::stoi(s.mPar1)); });
  expectOrder(order, kSteps);
  EXPECT_TRUE(q.empty());

  for (int i = 0; i < kSteps; ++i) q.Queue(RunAction(std::to_wstring(i), delayOf(i)));
  order.clear();
  size_t queuedRanAfter = 0;
  q.Flush([&](SActionStep& s, int call) {
    EXPECT_EQ(call, AC_FLUSH);
    if (s.mPar1 == L"queued") {
      queuedRanAfter = order.size();
      return;
    }
    order.push_back(std::stoi(s.mPar1));
    // The first step taken queues one that is due with the last ones: it runs after all of them.
    if (order.size() == 1) q.Queue(RunAction(L"queued", 1.0f));
  });
  EXPECT_EQ(queuedRanAfter, static_cast<size_t>(kSteps));
  expectOrder(order, kSteps);
  EXPECT_TRUE(q.empty());
}
