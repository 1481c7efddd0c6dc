/*
 * Checks the logging stream from the macros down to its two ends, standard error and the sinks.
 * The first part feeds signature texts to QualifiedFunctionName; the rest logs through the macros
 * and looks at what a Recorder, the captured standard error or a sink of its own received.
 * Standard error is a process-wide switch, so the tests that turn it off turn it on again for the
 * others.
 */
#include "lumlog.h"
#include "lumlogLogger.h"
#include "lumlogRecorder.h"

#include <gtest/gtest.h>

namespace
{

struct NameCase
{
  const char * name; // of the test case, so that its CTest name stays the same from build to build
  const char * signature;
  const char * expected;
};

// GoogleTest prints the parameter into the CTest name: its name, not its bytes (addresses).
void PrintTo(const NameCase & c, std::ostream * out)
{
  *out << c.name;
}

class QualifiedNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(QualifiedNames, KeepTheScopesAndDropTypesAndArguments)
{
  EXPECT_EQ(lumlog::QualifiedFunctionName(GetParam().signature).toStdString(), GetParam().expected);
}

// The cases cover signatures that defeat a plain search for a blank or a parenthesis: blanks
// inside template brackets, the single '<' of an operator's name, the first parentheses of
// operator(), and a lambda, which is reported as its enclosing function. The last argument makes
// each case's name part of the test name, so the names must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
  Signatures, QualifiedNames,
  ::testing::Values(
    NameCase{ "Member", "void DaroBreastUS::RGBToGray()", "DaroBreastUS::RGBToGray" },
    NameCase{ "VirtualConstMember",
              "virtual void orva::DaroView::OnSelectionChanged(sylv::IWorkbenchPart*, const QList<int>&) const",
              "orva::DaroView::OnSelectionChanged" },
    NameCase{ "TemplateReturnType", "std::map<int, QString> tolv::CMSG::Rings(int)", "tolv::CMSG::Rings" },
    NameCase{ "TemplateConstructor", "tolv::Filter<TMesh>::Filter() [with TMesh = itk::Mesh<double, 3>]",
              "tolv::Filter<TMesh>::Filter" },
    NameCase{ "EqualityOperator", "bool sylv::Job::operator==(const sylv::Object*) const", "sylv::Job::operator==" },
    NameCase{ "LessOperator", "bool sylv::QualifiedName::operator<(const sylv::QualifiedName&) const",
              "sylv::QualifiedName::operator<" },
    NameCase{ "CallOperator", "void Functor::operator()(int)", "Functor::operator()" },
    NameCase{ "Lambda", "void ShapeModeling::Run()::<lambda()>", "ShapeModeling::Run" },
    NameCase{ "PointerReturnType", "int* Pool::Take(int)", "Pool::Take" },
    NameCase{ "Main", "int main(int, char**)", "main" }, NameCase{ "BareName", "RGBToGray", "RGBToGray" }),
  [](const ::testing::TestParamInfo<NameCase> & info) { return std::string(info.param.name); });

// A class whose member logs, as a view would.
class DaroLikeView
{
public:
  int Measure()
  {
    LUM_WARN << "label volume " << 12.5 << " ml, " << 3 << " slices";
    // Gives the line of the LUM_WARN statement just above; the two must stay adjacent.
    return __LINE__ - 1;
  }
};

TEST(LogStream, OneMessagePerStatementWithLevelFileLineAndQualifiedFunction)
{
  lumlog::Logger::SetStandardErrorEnabled(false);
  lumlog::Recorder recorder;
  const int line = DaroLikeView().Measure();
  LUM_ERROR("Sylvar") << "Problems occurred";
  LUM_INFO << QStringLiteral("done");
  lumlog::Logger::SetStandardErrorEnabled(true);

  const std::vector<lumlog::Message> messages = recorder.Messages();
  // Stops the test on a wrong count, since the checks below index three entries.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].level, lumlog::Warning);
  EXPECT_EQ(messages[0].text, QStringLiteral("label volume 12.5 ml, 3 slices"));
  EXPECT_EQ(messages[0].file, QStringLiteral("LumlogTest.cxx"));
  EXPECT_EQ(messages[0].line, line);
  // GCC writes an unnamed namespace as "{anonymous}" in its signatures.
  EXPECT_EQ(messages[0].function, QStringLiteral("{anonymous}::DaroLikeView::Measure"));
  EXPECT_TRUE(messages[0].category.isEmpty());

  EXPECT_EQ(messages[1].level, lumlog::Error);
  EXPECT_EQ(messages[1].category, QStringLiteral("Sylvar"));
  EXPECT_EQ(messages[2].level, lumlog::Info);
  EXPECT_EQ(static_cast<int>(lumlog::Info), 0);
  EXPECT_EQ(static_cast<int>(lumlog::Warning), 1);
  EXPECT_EQ(static_cast<int>(lumlog::Error), 2);
}

TEST(LogStream, StandardErrorGetsOneLinePerMessageEvenForMultiLineTexts)
{
  ::testing::internal::CaptureStderr();
  LUM_WARN("Sylvar") << "Connecting failed:\nAuthentication error.";
  const std::string err = ::testing::internal::GetCapturedStderr();

  ASSERT_FALSE(err.empty());
  // The first line break is also the last character, so exactly one line was written.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_NE(err.find(" WARNING [Sylvar] "), std::string::npos) << err;
  EXPECT_NE(err.find("(LumlogTest.cxx:"), std::string::npos) << err;
  // The doubled backslash stands for the two characters that FormatLine puts in place of the line
  // break.
  EXPECT_NE(err.find("Connecting failed:\\nAuthentication error."), std::string::npos) << err;
}

TEST(LogStream, ASinkThatLogsIsNotCalledForItsOwnMessage)
{
  lumlog::Logger::SetStandardErrorEnabled(false);
  int calls = 0;
  const int id = lumlog::Logger::AddSink([&calls](const lumlog::Message &) {
    ++calls;
    LUM_INFO << "from the sink";
  });
  LUM_INFO << "outer";
  // Removed before calls, which the sink holds by reference, goes out of scope.
  lumlog::Logger::RemoveSink(id);
  LUM_INFO << "after removal";
  lumlog::Logger::SetStandardErrorEnabled(true);
  // Just "outer" counts: the sink's own message is dropped by Dispatch, and the last one comes
  // after the removal.
  EXPECT_EQ(calls, 1);
}

} // namespace
