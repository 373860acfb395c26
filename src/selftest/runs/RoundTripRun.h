#pragma once
// The round-trip run: with ORVOCAD_RUN_DXF_TESTS naming an output folder the
// program sends sixteen small drawings through SVG, PDF and DXF and back,
// writes a showcase drawing as SVG and PDF, imports the reference files
// ref_*.dxf (ORVOCAD_DXF_FIXTURES, else tests/dxf) and ref_svg_*.svg
// (ORVOCAD_SVG_FIXTURES, else tests/svg) and draws them, and records every
// drawing before and after as text in dxf_dump.txt, with dxf_progress.log
// beside it. The run compares nothing; tests/tools/check_roundtrip.py judges
// the dump. Then the program closes.

#include "selftest/runs/RoundTripCases.h"

#include <functional>
#include <string>
#include <vector>

class CDC;
class CDraw;
struct SelfTestRun;

// Starts nothing when ORVOCAD_RUN_DXF_TESTS is unset or empty; else makes
// the folder, arms the run 1500 ms on and answers true.
bool StartDxfTestsIfRequested(const SelfTestRun& run);
// The whole run from the armed timer; it ends the program (status 1, one
// line on standard error, when dxf_dump.txt cannot be written).
void StartDxfTests(const SelfTestRun& run);

// The run's four stages on the run's view into folder, with the cases given
// and the two fixture folders; the dump text written as dxf_dump.txt, then
// "done" logged. False when the dump could not be written.
bool RunRoundTrip(const SelfTestRun& run, const std::string& folder, const std::vector<RtCase>& cases,
                  const std::string& dxfFixtures, const std::string& svgFixtures);

// Appends the line and CR LF to folder/dxf_progress.log; a line whose open
// fails is dropped.
void AppendDxfLog(const std::string& folder, const std::string& line);
// Runs the work; empty when it returned normally, else the text of the C++
// exception that ended it ("unknown exception" for one that is not a
// std::exception). A memory fault is not caught.
std::string RunGuarded(const std::function<void()>& work);
// Empties the drawing for the next case: every figure deleted, the undo
// history emptied, every layer but "Normal" deleted, "Normal" current. False,
// nothing changed, when a figure is listed twice.
bool ClearDrawing(CDraw* drawing);
// The drawing's DXF file at path, guarded; false with error = "cannot write
// " + path + ": " + the reason, or "export crashed (...)".
bool Export(CDraw* drawing, CDC* dc, const std::string& path, std::string& error);
// The DXF file at path read into the drawing, guarded; false with "cannot
// read " + path, or with "parser: ...; " (a message of a syntax error or of
// memory running out, or the error that stopped the read, with its line; one
// line of at most 300 characters) or "import crashed (...); " appended to
// error.
bool Import(CDraw* drawing, CDC* dc, const std::string& path, std::string& error);
// The order key of DXF fixtures: the path in ASCII lower case, "~" in front
// when it holds "ref_block" (block files last).
std::string FixtureSortKey(const std::string& path);
// The files of the folder whose names start with prefix and end with
// extension, both ignoring ASCII case, as folder + "/" + name; unsorted.
std::vector<std::string> FindFixtureFiles(const std::string& folder, const std::string& prefix,
                                          const std::string& extension);
