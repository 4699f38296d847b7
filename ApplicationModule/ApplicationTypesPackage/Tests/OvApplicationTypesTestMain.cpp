#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

int main(int argc, char** argv)
{
  return OvApplication::Testing::runApplicationTests(argc, argv);
}
