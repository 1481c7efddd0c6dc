#ifndef sylvPlatform_h
#define sylvPlatform_h

class zorbPluginContext;
class zorbPluginFramework;

namespace sylv
{

class ExtensionRegistry;
class ICredentialStore;
class IPreferencesService;

/** The running platform, for code that has no context at hand: each operation answers for the
 *  plug-in framework that is running (the one started last), and null while none runs. */
class Platform
{
public:
  static IPreferencesService * GetPreferencesService();
  /** Where passwords are kept (see sylv::ICredentialStore, sylv::PreferenceSecrets). */
  static ICredentialStore * GetCredentialStore();
  static ExtensionRegistry * GetExtensionRegistry();
  static zorbPluginFramework * GetPluginFramework();
  /** The framework's own plug-in context. */
  static zorbPluginContext * GetPluginContext();
  static bool IsRunning();

  // For the framework.
  static void SetFramework(zorbPluginFramework * framework);
  static void ClearFramework(zorbPluginFramework * framework);
};

} // namespace sylv

#endif
