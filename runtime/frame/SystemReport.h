// "report.txt": what this machine is, written once at the first start after
// the file was deleted, for a user to send in with a problem.
#pragma once
#include <string>

// The header the entry gives, then the machine's sections; nothing when the
// file exists already.
void WriteSystemReport(const std::string& header);
// Appends one piece (at most 2047 characters) to the report; the first piece
// of the process replaces the old file.
void ReportPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void StartStopwatch();
void StopStopwatch(const char* label);

// The header lines WinMain hands over.
std::string SystemReportHeader();

// Tests only: forget that the process wrote its first piece, and set the path.
void ResetSystemReport(const std::string& path);
