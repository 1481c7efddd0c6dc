/*
 * Answers null from the optional factory methods, so a subclass must supply only the pure virtual
 * one-argument CreateMonitor.
 */
#include "sylvProgressProvider.h"

namespace sylv
{

ProgressProvider::~ProgressProvider() = default;

IProgressMonitor::Pointer ProgressProvider::CreateMonitor(SmartPointer<Job>, IProgressMonitor::Pointer, int)
{
  return nullptr;
}

IProgressMonitor::Pointer ProgressProvider::CreateProgressGroup()
{
  return nullptr;
}

IProgressMonitor::Pointer ProgressProvider::GetDefaultMonitor()
{
  return nullptr;
}

} // namespace sylv
