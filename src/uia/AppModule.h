#pragma once

#include <string>

namespace platform::cf {
class Bundle;
}

namespace Qor::UIA {

class IApplication;

namespace DETAIL {
/// AppModule::getVersionInfo for a given bundle (null: none).
bool getVersionInfo(const platform::cf::Bundle* bundle, std::string& out);
} // namespace DETAIL

/// A program built on this layer: one object per process that starts the libraries and owns
/// the application. The first module made is the current one until it is destroyed.
class AppModule {
public:
    AppModule();
    /// Destroys the application; stops being the current module.
    virtual ~AppModule();
    AppModule(const AppModule&) = delete;
    AppModule& operator=(const AppModule&) = delete;

    [[nodiscard]] static AppModule* getCurrentModule();

    /// Chooses the locale, turns assertions on and runs init; answers and keeps its result.
    bool create();
    [[nodiscard]] bool getInitResult() const { return m_bInitResult; }

    [[nodiscard]] IApplication* getApplication() const { return m_pApplication; }
    /// Takes ownership and runs the application's init. False when one is already attached
    /// (`app` is then left to the caller) or when its init fails (it stays attached).
    bool attachApplication(IApplication* app);
    /// deInit with the init result, owner cleared, deleted.
    void destroyApplication();

    /// The bundle's short version (else its bundle version) cut before the first ',';
    /// without one, "?.??.???" is appended to `out` and the answer is false.
    static bool getVersionInfo(std::string& out);

    virtual bool init() = 0;
    virtual void deInit(bool initResult) = 0;
    [[nodiscard]] virtual bool initRegistry() const { return false; }
    /// The user's first preferred language from the registry when `useRegistry`; else empty.
    [[nodiscard]] virtual std::string getLocale(bool useRegistry) const;

private:
    bool m_bInitResult = false;
    IApplication* m_pApplication = nullptr; ///< owned
};

/// The hooks the platform's application delegate calls.
class AppModuleStartup {
public:
    /// The current module's create(); false without a module.
    static bool init();
    /// The current module's deInit(init result), then the resource map is cleared.
    static void deInit();
};

} // namespace Qor::UIA
