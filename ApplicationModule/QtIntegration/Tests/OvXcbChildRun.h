#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace OvApplication {
namespace Testing {

// Runs this test program again on the xcb platform (the X server of the test run), with
// disabled tests included, for the cases the filter names, and expects it to end with
// success and the summary line given ("[  PASSED  ] 7 tests"). The offscreen platform of the
// main run cannot show native windows, GL widgets or real drags; the caller skips when there
// is no DISPLAY. The `variables` named are set to 1 in the child's environment besides.
inline void expectCasesPassOnXcb(const QString& filter, const QString& summary, int timeoutMs = 120000,
                                 const QStringList& variables = QStringList())
{
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "xcb");
  for (const QString& variable : variables)
    environment.insert(variable, "1");
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_also_run_disabled_tests", "--gtest_filter=" + filter});
  ASSERT_TRUE(child.waitForFinished(timeoutMs));
  const QString output = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(0, child.exitCode()) << output.toStdString();
  EXPECT_TRUE(output.contains(summary)) << output.toStdString();
}

} // namespace Testing
} // namespace OvApplication
