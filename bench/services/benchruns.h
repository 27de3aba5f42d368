#pragma once

#include "testdatabase.h"

// The load runs; each prints its figures on standard output.
void runFanOut(const QVector<int> &clientCounts, int runs, int rounds);
void runMessages(TestEngine engine, int pairs, int seconds, int runs);
void runPlans(TestEngine engine, int publishers, int plansEach);
void runReports(TestEngine engine, int plans);
