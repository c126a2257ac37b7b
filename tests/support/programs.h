// The two built programs, described for tests that run each of them alike.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

struct ProgramUnderTest {
  const char* path;
  const char* name;    // the executable's file name, as its messages show it
  const char* input;   // the default input
  const char* output;  // the default output
  std::size_t record_size;
  const char* two_records;  // an input that gives two records
  const char* fails_after_one;  // an input whose second record fails to convert
  bool creates_output_first;    // else it lists the input before the create
};

inline const ProgramUnderTest kWaretabUnderTest{
    WARETAB_PATH, "waretab", "items.txt", "items.dat", 66,
    "[Default]\n[A]\n0001=one,0102030405\n0002=two,0A0B0C0D0E\n",
    "[A]\n0001=a,0102030405\n0G1F=b,0102030405\n", true};
inline const ProgramUnderTest kReltabUnderTest{
    RELTAB_PATH, "reltab", "versions.ini", "versions.dat", 1064,
    "[1.0]\nbuild=1\nVcrAdress=1\n[2.0]\nbuild=2\nVcrAdress=2\n",
    "[1.0]\nVcrAdress=1\n[2.0]\nVcrAdress=$0G\n", false};

inline void PrintTo(const ProgramUnderTest& program, std::ostream* out) { *out << program.name; }

// For INSTANTIATE_TEST_SUITE_P: the test's name after the program's.
struct NameOfProgram {
  template <typename ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return info.param.name;
  }
};
