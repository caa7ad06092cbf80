// Test helpers for threads: an action run on a thread of its own (of a
// given stack size if need be), actions run by several threads released
// together, and the check that a call from the
// wrong thread stops the process (platform/boucle/VerificateurSequence.h).
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <latch>
#include <thread>
#include <utility>
#include <vector>

namespace ql::test {

// Runs AAction on a new thread and waits for its end.
template <class F>
void SurUnAutreThread(F&& AAction) {
  std::thread(std::forward<F>(AAction)).join();
}

// Runs AAction on a new thread whose stack is AOctets long and waits for its
// end: a walk that recursed once per element of a long chain overflows such a
// stack (and the test stops on the sanitizer's report) at a depth far below
// what the process's main stack holds, so the chain can stay short.
template <class F>
void SurUnThreadAPile(std::size_t AOctets, F AAction) {
  pthread_attr_t attributs;
  ASSERT_EQ(pthread_attr_init(&attributs), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributs, AOctets), 0);
  pthread_t thread;
  const int cree = pthread_create(
      &thread, &attributs,
      [](void* AArgument) -> void* {
        (*static_cast<F*>(AArgument))();
        return nullptr;
      },
      &AAction);
  pthread_attr_destroy(&attributs);
  ASSERT_EQ(cree, 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

// Runs AAction(i) for i in [0, ANombre) on ANombre threads that all start
// once every one of them is ready, so that their calls overlap; waits for
// them all.
template <class F>
void EnMemeTemps(int ANombre, F AAction) {
  std::latch depart(ANombre);
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(ANombre));
  for (int i = 0; i < ANombre; ++i) {
    threads.emplace_back([&, i] {
      depart.arrive_and_wait();
      AAction(i);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace ql::test

// Expects AInstruction to stop the process with the message of the thread
// checks, ending with "belongs to <AAppartenance>" (a
// regular expression, as a literal). The checks exist outside Release only.
// The death test runs in a fresh copy of the test program, which is safe
// with threads but has thread identifiers of its own: a regular expression
// cannot name the parent's.
#ifdef QL_VERIFICATION_THREADS
#define QL_EXPECT_MAUVAIS_THREAD(AInstruction, AAppartenance)                                           \
  do {                                                                                                 \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                                    \
    EXPECT_DEATH(AInstruction,                                                                         \
                 "ql: thread check failed: .* was called on thread [0-9]+, but belongs to " AAppartenance); \
  } while (false)
#else
#define QL_EXPECT_MAUVAIS_THREAD(AInstruction, AAppartenance) GTEST_SKIP() << "no thread checks in this build"
#endif
