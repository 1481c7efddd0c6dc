#ifndef tolvStepLimitWarning_h
#define tolvStepLimitWarning_h

namespace tolv
{

/** Says, on standard output and in the tool log (severity warning), that a deformation ended at
 *  its limit of `limit` steps before every surface had settled and that the surfaces are kept as
 *  they stand. */
void WarnStepLimitReached(int limit);

} // namespace tolv

#endif
