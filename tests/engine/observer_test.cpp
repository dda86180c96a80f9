// A run watched by an observer: the events name each command where it stands, the cursor around
// it and what it decided, and the end of the run in each of its kinds. Watching changes nothing
// the run writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

// The parts of a command event that the tests look at, copied out of the call.
struct Command {
  // Line and column place the command's letter in the instruction file, both counted from 1, while
  // the before and after fields below place the cursor in the test file.
  int64_t line = 0;
  int32_t column = 0;
  char letter = ' ';
  std::string text;
  std::string argument_text;
  int32_t count = 0;
  std::string target_text;
  std::string tolerance_text;
  int64_t line_before = 0;
  int32_t column_before = 0;
  int64_t line_after = 0;
  int32_t column_after = 0;
  std::string cursor_line;
  std::string field;
  CheckResult::Kind check = CheckResult::Kind::kNone;
  bool passed = false;
  double value = 0.0;
  // False when the field gave no number, in which case value holds the last one read from an
  // earlier field.
  bool value_from_field = false;
  ReportResult::Outcome outcome = ReportResult::Outcome::kNone;
  std::string report_name;
  int32_t report_passes = 0;
  int32_t report_fails = 0;
};

// The end of a run as the observer was told it. Status -1 and letter '?' match no value the tests
// expect, so an entry that a callback left unset shows up as a mismatch. Kind starts as kFinished,
// a real outcome, and gives no such sign.
struct End {
  EndKind kind = EndKind::kFinished;
  int status = -1;
  char letter = '?';
  int64_t site_line = -1;
  int32_t site_column = -1;
  int64_t line_before = -1;
  int64_t line_after = -1;
  std::string message;
  int condition = -1;
  // The argument text that could not be read as a number, and below it the column of the
  // instruction line where that text starts.
  std::string unread_text;
  int32_t unread_column = -1;
  bool delimiter_missing = false;
  int64_t lines_searched = -1;
  std::string target_text;
};

// What one run returned, wrote and told. The status here is the return value of the run, kept
// apart from the status inside an end event so that a test can check both. Ends is a vector
// because the tests also check that the end is told exactly once, and not at all when nobody
// watches.
struct Watched {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<Command> commands;
  std::vector<End> ends;
};

// Takes over the descriptor: it is closed here, so each one can be read back once. The run's
// writes left the offset at the end of the file, hence the seek to the start before reading.
std::string read_back(int fd) {
  std::string bytes;
  char buffer[4096];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

// An observer that copies every event it is told into `w`.
Observer copying_into(Watched& w) {
  // The callbacks hold a reference to w, so w must outlive the returned observer and stay where it
  // is while the run goes on.
  Observer observer;
  observer.command_done = [&w](const CommandEvent& e) {
    // Within this unnamed namespace Command is the test's own struct above, not the engine type of
    // the same name.
    Command c;
    c.line = e.site.line;
    c.column = e.site.column;
    c.letter = e.site.letter;
    c.text = e.site.text;
    c.argument_text = e.argument.text;
    c.count = e.argument.count;
    c.target_text = e.argument.target_text;
    c.tolerance_text = e.argument.tolerance_text;
    c.line_before = e.line_before;
    c.column_before = e.column_before;
    // The event's cursor has already been moved by the command, so it gives the position after;
    // the position before comes in fields of its own.
    c.line_after = e.cursor.line_number;
    c.column_after = e.cursor.column;
    c.cursor_line = e.cursor.line;
    c.field = e.cursor.field;
    c.check = e.check.kind;
    c.passed = e.check.passed;
    c.value = e.check.value;
    c.value_from_field = e.check.value_from_field;
    c.outcome = e.report.outcome;
    c.report_name = e.report.name;
    c.report_passes = e.report.passes;
    c.report_fails = e.report.fails;
    w.commands.push_back(c);
  };
  observer.run_ended = [&w](const EndEvent& e) {
    End end;
    end.kind = e.kind;
    end.status = e.status;
    end.letter = e.site.letter;
    end.site_line = e.site.line;
    end.site_column = e.site.column;
    end.line_before = e.line_before;
    end.line_after = e.cursor.line_number;
    end.message = e.message;
    end.condition = e.condition;
    end.unread_text = e.unread_text;
    end.unread_column = e.unread_column;
    end.delimiter_missing = e.delimiter_missing;
    end.lines_searched = e.lines_searched;
    end.target_text = e.argument.target_text;
    w.ends.push_back(end);
  };
  return observer;
}

// Output channels on two files of the folder, read back by read_back.
textio::Out captured_output(const testsupport::TempDir& dir) {
  // The descriptors are opened for reading as well because read_back uses the same ones.
  // Truncating lets several runs share a folder, provided each run's output is read back before
  // the next run opens the files.
  textio::Out out;
  out.out_fd = ::open((dir / "stdout").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  out.err_fd = ::open((dir / "stderr").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  out.stack_trace = false;
  return out;
}

// One run in this process, optionally watched, with its output captured.
Watched run_watched(const testsupport::TempDir& dir, std::vector<std::string> args, bool watch = true,
                    bool never_create = false) {
  // Declared before the observer that refers to it, and filled by the callbacks while run is
  // working.
  Watched w;
  const Observer observer = copying_into(w);
  const textio::Out out = captured_output(dir);
  // The views point into args, which is this function's own copy and lives until it returns.
  std::vector<std::string_view> views(args.begin(), args.end());
  RunOptions options;
  // A null observer is an unwatched run: commands and ends then stay empty, and only the status
  // and the output are filled.
  options.observer = watch ? &observer : nullptr;
  options.never_create_missing_files = never_create;
  w.status = run(views, out, options);
  w.out = read_back(out.out_fd);
  w.err = read_back(out.err_fd);
  return w;
}

// The same watched run taken by its caller one step at a time (the files open).
Watched run_stepped(const testsupport::TempDir& dir, std::vector<std::string> args) {
  Watched w;
  const Observer observer = copying_into(w);
  std::vector<std::string_view> views(args.begin(), args.end());
  Run r;
  // Channels and observer are put on the run itself before start, so that they are in place for
  // the first step.
  r.output.channels = captured_output(dir);
  r.observer = &observer;
  // An empty RunEnd means the run goes on; one with a value carries the exit status. The loop
  // below therefore stops at the first step that ends the run, and reading the value after it is
  // always valid.
  RunEnd end = start(r, views, RunOptions{});
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_FALSE(end) << "both files open";
  while (!end) end = watched_step(r);
  w.status = *end;
  w.out = read_back(r.output.channels.out_fd);
  w.err = read_back(r.output.channels.err_fd);
  return w;
}

constexpr std::string_view kTestBytes =
    "Benchmark alpha\n"
    "Time = 12.5 s\n"
    "Size = 7\n";

TEST(Observer, SitesNameTheLineAndTheColumnOfEachLetter) {
  testsupport::TempDir dir;
  const std::string test = dir.write("t", std::string(kTestBytes));
  const std::string instr = dir.write("i", "! a comment is not a command\n  N2 F/=/ b<W ?\n\tX\n");
  // The tab is a command the dispatcher passes over; X comes after it.
  const Watched w = run_watched(dir, {test, instr});
  ASSERT_EQ(w.status, 0) << w.out;
  struct Site {
    int64_t line;
    int32_t column;
    char letter;
    std::string text;
  };
  const std::vector<Site> want = {{2, 3, 'N', "N2"}, {2, 6, 'F', "F/=/"}, {2, 11, 'B', "B"}, {2, 12, '<', "<"},
                                  {2, 13, 'W', "W"}, {2, 15, '?', "?"},   {3, 1, '\t', "\t"}, {3, 2, 'X', "X"}};
  // Fatal, since the loop below indexes both lists by the same number.
  ASSERT_EQ(w.commands.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w.commands[i].line, want[i].line);
    EXPECT_EQ(w.commands[i].column, want[i].column);
    EXPECT_EQ(w.commands[i].letter, want[i].letter);
    EXPECT_EQ(w.commands[i].text, want[i].text);
  }
  EXPECT_EQ(w.commands[0].count, 2);
  EXPECT_EQ(w.commands[1].argument_text, "=");
  // The cursor moves from command to command: each starts where the one before left it.
  for (std::size_t i = 1; i < w.commands.size(); ++i) {
    EXPECT_EQ(w.commands[i].line_before, w.commands[i - 1].line_after);
    EXPECT_EQ(w.commands[i].column_before, w.commands[i - 1].column_after);
  }
  EXPECT_EQ(w.commands[0].line_before, 0);
  EXPECT_EQ(w.commands[0].line_after, 2);
  EXPECT_EQ(w.commands[1].column_after, 7);  // just after "Time ="
  // Command 4 is the W. The blank at column 7, where F left the cursor, is not part of the field.
  EXPECT_EQ(w.commands[4].field, "12.5");
  EXPECT_EQ(w.commands[4].cursor_line, "Time = 12.5 s");
  ASSERT_EQ(w.ends.size(), 1u);
  EXPECT_EQ(w.ends[0].kind, EndKind::kFinished);
  EXPECT_EQ(w.ends[0].status, 0);
  EXPECT_EQ(w.ends[0].letter, 'X');
}

TEST(Observer, FStartsAtTheCursorAndCountsTheLinesItSearchedWhenItRunsOff) {
  testsupport::TempDir dir;
  const std::string test = dir.write("t", std::string(kTestBytes));
  const std::string instr = dir.write("i", "N1 +3 F/Size/ F/missing/\n");
  const Watched w = run_watched(dir, {test, instr});
  EXPECT_EQ(w.status, 8);
  // Four commands but three events: the F that runs off the end is told only through the end of
  // the run.
  ASSERT_EQ(w.commands.size(), 3u);
  const Command& found = w.commands[2];
  EXPECT_EQ(found.line_before, 1);
  EXPECT_EQ(found.column_before, 4);
  EXPECT_EQ(found.line_after, 3);
  EXPECT_EQ(found.column_after, 5);
  ASSERT_EQ(w.ends.size(), 1u);
  const End& end = w.ends[0];
  EXPECT_EQ(end.kind, EndKind::kErrorStop);
  EXPECT_EQ(end.letter, 'F');
  EXPECT_EQ(end.site_column, 15);
  EXPECT_EQ(end.message, "Next Line");
  EXPECT_EQ(end.line_before, 3);
  EXPECT_EQ(end.lines_searched, 0);  // no line after line 3

  // From before the first line, F reads line 1 and searches on.
  const std::string from_start = dir.write("i2", "F/nowhere/\n");
  const Watched w2 = run_watched(dir, {test, from_start});
  ASSERT_EQ(w2.ends.size(), 1u);
  EXPECT_EQ(w2.ends[0].line_before, 0);
  EXPECT_EQ(w2.ends[0].lines_searched, 3);
  EXPECT_EQ(w2.ends[0].line_after, 3);
}

TEST(Observer, ChecksCarryTheirValuesAndTheirOutcome) {
  testsupport::TempDir dir;
  const std::string test = dir.write("t", std::string(kTestBytes) + "Rate = /5\n");
  const std::string instr = dir.write("i",
      "N2 # < W >/13.0/0.1/ >/12.5/1/ P0 < W =/Time/ N2 F/= / < W >/1/1/ R/bench/ R/empty/ X\n");
  const Watched w = run_watched(dir, {test, instr});
  // Failed checks do not change the exit status: two of the four checks below fail and the run
  // still ends with 0.
  ASSERT_EQ(w.status, 0) << w.out;
  std::vector<Command> checks, reports;
  for (const Command& c : w.commands) {
    if (c.check != CheckResult::Kind::kNone) checks.push_back(c);
    if (c.outcome != ReportResult::Outcome::kNone) reports.push_back(c);
  }
  ASSERT_EQ(checks.size(), 4u);
  EXPECT_EQ(checks[0].check, CheckResult::Kind::kNumber);
  // 12.5 is 0.5 away from the target 13.0, more than the tolerance 0.1. The next check compares
  // the same marked field with 12.5 and passes.
  EXPECT_FALSE(checks[0].passed);
  EXPECT_EQ(checks[0].value, 12.5);
  EXPECT_TRUE(checks[0].value_from_field);
  EXPECT_EQ(checks[0].target_text, "13.0");
  EXPECT_EQ(checks[0].tolerance_text, "0.1");
  EXPECT_TRUE(checks[1].passed);
  EXPECT_EQ(checks[2].check, CheckResult::Kind::kText);
  EXPECT_TRUE(checks[2].passed);
  // "/5": the slash ends the field before any digit, a null value; the last value read stands.
  EXPECT_EQ(checks[3].field, "/5");
  EXPECT_FALSE(checks[3].value_from_field);
  EXPECT_EQ(checks[3].value, 12.5);
  // The standing 12.5 is 11.5 away from the target 1, beyond the tolerance 1.
  EXPECT_FALSE(checks[3].passed);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].outcome, ReportResult::Outcome::kFailed);
  EXPECT_EQ(reports[0].report_name, "bench");
  EXPECT_EQ(reports[0].report_passes, 2);
  EXPECT_EQ(reports[0].report_fails, 2);
  // The first R set the counts back to zero and no check ran in between, so the second has nothing
  // to report.
  EXPECT_EQ(reports[1].outcome, ReportResult::Outcome::kNoTests);
}

TEST(Observer, UnreadArgumentsOfGreaterThanEndTheRunWithWhereTheyStand) {
  testsupport::TempDir dir;
  const std::string test = dir.write("t", std::string(kTestBytes));
  struct Case {
    std::string instructions;
    int condition;
    std::string unread;
    int32_t unread_column;
    bool delimiter_missing;
  };
  // Columns count from 1 on the instruction line: in the first row > is column 4, its delimiter 5
  // and abc starts at 6. An empty argument is placed where its text would have begun. The last row
  // shows that the character after > serves as the delimiter, here a colon that is never closed.
  const std::vector<Case> cases = {
      {"N1 >/abc/1/\n", 59, "abc", 6, false},
      {"N1 >/1/x2/\n", 59, "x2", 8, false},
      {"N1 >//1/\n", 24, "", 6, false},
      {"N1  >/1/2\n", 24, "2", 9, true},
      {"N1 >:7\n", 24, "7", 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instructions);
    const std::string instr = dir.write("i", c.instructions);
    const Watched w = run_watched(dir, {test, instr});
    // For an unhandled failure the exit status is the condition number itself.
    EXPECT_EQ(w.status, c.condition);
    ASSERT_EQ(w.commands.size(), 1u);  // only N ran
    ASSERT_EQ(w.ends.size(), 1u);
    const End& end = w.ends[0];
    EXPECT_EQ(end.kind, EndKind::kUnhandledFailure);
    EXPECT_EQ(end.condition, c.condition);
    EXPECT_EQ(end.letter, '>');
    EXPECT_EQ(end.site_line, 1);
    EXPECT_EQ(end.unread_text, c.unread);
    EXPECT_EQ(end.unread_column, c.unread_column);
    EXPECT_EQ(end.delimiter_missing, c.delimiter_missing);
  }
}

TEST(Observer, TellsEveryKindOfEnd) {
  testsupport::TempDir dir;
  const std::string test = dir.write("t", std::string(kTestBytes));
  const std::string stops = dir.write("stops", "N1\n");
  const std::string usage_arg = test;

  Watched w = run_watched(dir, {usage_arg});
  ASSERT_EQ(w.ends.size(), 1u);
  EXPECT_EQ(w.ends[0].kind, EndKind::kUsage);
  EXPECT_EQ(w.ends[0].status, 0);

  w = run_watched(dir, {test, stops});
  ASSERT_EQ(w.ends.size(), 1u);
  EXPECT_EQ(w.ends[0].kind, EndKind::kErrorStop);
  EXPECT_EQ(w.ends[0].status, 8);
  EXPECT_EQ(w.ends[0].letter, ' ');  // the end came while reading, not in a command
  EXPECT_EQ(w.ends[0].message, "End of Instruction Stream");

  const std::string missing = (dir / "missing");
  w = run_watched(dir, {test, missing}, true, true);
  EXPECT_EQ(w.status, 29);
  ASSERT_EQ(w.ends.size(), 1u);
  EXPECT_EQ(w.ends[0].kind, EndKind::kOpenFailed);
  EXPECT_EQ(w.ends[0].condition, 29);
  // Not even the banner is written when a file fails to open.
  EXPECT_EQ(w.out, "");
  EXPECT_FALSE(std::filesystem::exists(missing)) << "an open that never creates leaves the missing file missing";

  // Without that option the missing file is created, as the program does.
  w = run_watched(dir, {test, missing}, true, false);
  // The file just created is empty, so the run stops with status 8 at the end of the instruction
  // stream, like the one without an X above.
  EXPECT_EQ(w.status, 8);
  EXPECT_TRUE(std::filesystem::exists(missing));

  // Standard output refuses the banner: the run ends with condition 38, noted by no step.
  {
    const std::string instr = dir.write("i", "X\n");
    std::vector<End> ends;
    Observer observer;
    observer.run_ended = [&ends](const EndEvent& e) {
      End end;
      end.kind = e.kind;
      end.status = e.status;
      end.condition = e.condition;
      ends.push_back(end);
    };
    RunOptions options;
    options.observer = &observer;
    // Every write to /dev/full fails for want of space, which makes the very first line of output
    // fail. Nothing is read back here, so the test closes both descriptors itself.
    textio::Out out{::open("/dev/full", O_WRONLY | O_CLOEXEC), ::open("/dev/null", O_WRONLY | O_CLOEXEC), false};
    const std::vector<std::string_view> args = {test, instr};
    EXPECT_EQ(run(args, out, options), 38);
    ::close(out.out_fd);
    ::close(out.err_fd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].kind, EndKind::kUnhandledFailure);
    EXPECT_EQ(ends[0].condition, 38);
  }

  // Standard output goes away after the first command, so the error line of the stop that
  // follows is refused: no error stop but condition 38.
  {
    // Writing to a pipe without a reader raises SIGPIPE, which by default would kill the whole
    // test process. Ignored, the write fails with an error that the run can report. The setting
    // stays in force for the rest of the process.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string instr = dir.write("i", "N1 N9\n");
    int ends_of_pipe[2];
    ASSERT_EQ(::pipe(ends_of_pipe), 0);
    std::vector<End> ends;
    Observer observer;
    // Closing the read end only now lets the banner through first. The -1 keeps a later event from
    // closing the same descriptor number twice.
    observer.command_done = [&](const CommandEvent&) {
      if (ends_of_pipe[0] >= 0) ::close(ends_of_pipe[0]);
      ends_of_pipe[0] = -1;
    };
    observer.run_ended = [&ends](const EndEvent& e) {
      End end;
      end.kind = e.kind;
      end.condition = e.condition;
      end.letter = e.site.letter;
      ends.push_back(end);
    };
    RunOptions options;
    options.observer = &observer;
    textio::Out out{ends_of_pipe[1], ::open("/dev/null", O_WRONLY | O_CLOEXEC), false};
    const std::vector<std::string_view> args = {test, instr};
    EXPECT_EQ(run(args, out, options), 38);
    ::close(out.out_fd);
    ::close(out.err_fd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].kind, EndKind::kUnhandledFailure);
    EXPECT_EQ(ends[0].condition, 38);
    // The N is N9, which asks for more lines than the three there are; its error line is the write
    // that fails.
    EXPECT_EQ(ends[0].letter, 'N');
  }
}

TEST(Observer, WatchingChangesNothingTheRunWrites) {
  testsupport::TempDir dir;
  const std::string test = dir.write("t", std::string(kTestBytes));
  // The five runs end in different ways: at an X, in an F that finds nothing, on an argument that
  // is not a number, on an N past the last line, and at the end of instructions without an X.
  for (const std::string instructions :
       {"N2 # < W >/12/1/ ? R/a/ X\n", "N1 F/zzz/\n", "N2 # < W >/1/q/\n", "N9\n", "N1 <W >/1/1/ R/b/\n"}) {
    SCOPED_TRACE(instructions);
    const std::string instr = dir.write("i", instructions);
    const Watched plain = run_watched(dir, {test, instr}, false);
    const Watched watched = run_watched(dir, {test, instr}, true);
    const Watched never_creating = run_watched(dir, {test, instr}, true, true);
    EXPECT_TRUE(plain.commands.empty() && plain.ends.empty());
    EXPECT_EQ(watched.ends.size(), 1u);
    // Both files exist here, so the option never to create missing ones must make no difference
    // either.
    for (const Watched* w : {&watched, &never_creating}) {
      EXPECT_EQ(w->status, plain.status);
      EXPECT_EQ(w->out, plain.out);
      EXPECT_EQ(w->err, plain.err);
    }
  }
}

TEST(Observer, StepsTakenOneAtATimeTellWhatAWatchedRunTells) {
  // A caller that walks a run with watched_step (the fuzz target does, to look at the state
  // between commands) is told the same events, writes the same and ends the same.
  testsupport::TempDir dir;
  const std::string test = dir.write("t", std::string(kTestBytes));
  for (const std::string instructions :
       {"N2 # < W >/12/1/ ? R/a/ X\n", "N1 F/zzz/\n", "N2 # < W >/1/q/\n", "n9\n", "N1 <W >/1/1/ r/b/\n\n\n"}) {
    SCOPED_TRACE(instructions);
    const std::string instr = dir.write("i", instructions);
    // Both runs write to the same two files of the folder, which works because run_watched has
    // read its output back before run_stepped truncates them.
    const Watched watched = run_watched(dir, {test, instr});
    const Watched stepped = run_stepped(dir, {test, instr});
    EXPECT_EQ(stepped.status, watched.status);
    EXPECT_EQ(stepped.out, watched.out);
    EXPECT_EQ(stepped.err, watched.err);
    ASSERT_EQ(stepped.commands.size(), watched.commands.size());
    for (std::size_t i = 0; i < watched.commands.size(); ++i) {
      const Command& a = stepped.commands[i];
      const Command& b = watched.commands[i];
      EXPECT_EQ(a.letter, b.letter);
      EXPECT_EQ(a.text, b.text);
      EXPECT_EQ(a.line_after, b.line_after);
      EXPECT_EQ(a.column_after, b.column_after);
      EXPECT_EQ(a.field, b.field);
      EXPECT_EQ(a.passed, b.passed);
    }
    // Checked before ends[0] is read, and it also shows that stepping tells the end once, not
    // again when the loop stops.
    ASSERT_EQ(stepped.ends.size(), 1u);
    ASSERT_EQ(watched.ends.size(), 1u);
    EXPECT_EQ(stepped.ends[0].kind, watched.ends[0].kind);
    EXPECT_EQ(stepped.ends[0].status, watched.ends[0].status);
    EXPECT_EQ(stepped.ends[0].letter, watched.ends[0].letter);
    EXPECT_EQ(stepped.ends[0].message, watched.ends[0].message);
  }
}

}  // namespace
}  // namespace engine
