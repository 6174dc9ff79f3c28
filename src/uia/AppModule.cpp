/*
 * Keeps the first module constructed as the process's current one and runs its start-up: registry
 * choice, locale, assertions, then init. The module owns one attached application, which it
 * initialises on attach and deinitialises and deletes on destruction. AppModuleStartup is the
 * static entry point that reaches the current module.
 */
#include "uia/AppModule.h"

#include "gp/Assertion.h"
#include "gp/CurrentBundle.h"
#include "gp/Lib.h"
#include "gp/Registry.h"
#include "uia/IApplication.h"
#include "uia/resources/ResourceFacade.h"

#include <optional>
#include <vector>

namespace Qor::UIA {
namespace {

AppModule* s_pCurrentModule = nullptr;

} // namespace

AppModule::AppModule()
{
    if (!s_pCurrentModule)
        s_pCurrentModule = this;
}

AppModule::~AppModule()
{
    destroyApplication();
    // The module is a static object; nothing may reach it once it is gone.
    if (s_pCurrentModule == this)
        s_pCurrentModule = nullptr;
}

AppModule* AppModule::getCurrentModule()
{
    return s_pCurrentModule;
}

bool AppModule::create()
{
    const bool useRegistry = initRegistry();
    // Without a current bundle handle, no locale is looked up and the library is given null.
    if (GP::getCurrentDSOHandle()) {
        const std::string locale = getLocale(useRegistry);
        GP::Lib::initLocale(locale.c_str());
    } else {
        GP::Lib::initLocale(nullptr);
    }
    GP::Assertion::setSilent(false);
    m_bInitResult = init();
    return m_bInitResult;
}

std::string AppModule::getLocale(bool useRegistry) const
{
    if (!useRegistry)
        return {};
    std::vector<std::string> languages;
    if (!GP::Registry::get("AppleLanguages", languages, GP::Registry::eGetModeLocale) || languages.empty())
        return {};
    return languages.front();
}

bool AppModule::attachApplication(IApplication* app)
{
    if (m_pApplication)
        return false;
    m_pApplication = app;
    // The owner is set before init so that init can already reach its module.
    app->setModuleOwner(this);
    if (app->init())
        return true;
    // A failed init is undone with deInit(false), but the pointer stays, so a later attach is
    // refused.
    app->deInit(false);
    return false;
}

void AppModule::destroyApplication()
{
    if (!m_pApplication)
        return;
    m_pApplication->deInit(m_bInitResult);
    m_pApplication->setModuleOwner(nullptr);
    IApplication* app = m_pApplication;
    // The pointer is cleared before delete, so anything reached during the deletion finds no
    // application.
    m_pApplication = nullptr;
    delete app;
}

bool AppModule::getVersionInfo(std::string& out)
{
    return DETAIL::getVersionInfo(GP::getCurrentDSOHandle(), out);
}

bool DETAIL::getVersionInfo(const platform::cf::Bundle* bundle, std::string& out)
{
    std::optional<std::string> version;
    if (bundle) {
        version = bundle->valueForInfoDictionaryKey("CFBundleShortVersionString");
        if (!version)
            version = bundle->valueForInfoDictionaryKey("CFBundleVersion");
    }
    if (!version) {
        out += "?.??.???";
        return false;
    }
    // Keeps the part before the first comma and replaces out, so "1.2.3,45" gives "1.2.3"; with no
    // comma, the whole string is kept.
    out = version->substr(0, version->find(','));
    return true;
}

bool AppModuleStartup::init()
{
    AppModule* module = AppModule::getCurrentModule();
    return module && module->create();
}

void AppModuleStartup::deInit()
{
    AppModule* module = AppModule::getCurrentModule();
    if (!module)
        return;
    module->deInit(module->getInitResult());
    ResourceFacade::clearResourceMap();
}

} // namespace Qor::UIA
