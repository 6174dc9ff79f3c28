// Style lookups over a wizard-shaped tree of about 40 widgets and a sheet of about 50 rules:
// the first lookup per widget and property (fills the rule cache), a warm lookup, and one
// progress-wheel step (new step attribute, restyle, the drawing cache's rule collection).
#include "gp/Region.h"
#include "pxl/Lib.h"
#include "pxl/ManagerContainer.h"
#include "pxl/Pane.h"
#include "pxl/StyleProperties.h"
#include "pxl/StyleSheetManager.h"
#include "pxl/WidgetTemplate.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Qor::PXL;

// A widget whose class name is chosen per instance, so one type serves as Bar, Label, Button and
// Wheel for the sheet's type selectors.
class BenchWidget : public WidgetTemplate<BenchWidget> {
public:
    explicit BenchWidget(const std::string& className) : m_class(className) {}
    [[nodiscard]] const qor::symbol& getClass() const override { return m_class; }

private:
    qor::symbol m_class;
};

std::string wizardSheet()
{
    // Sixteen fixed rules, plus 22 and 12 generated below, make 50 in all.
    std::string sheet = "* { margin:2; }\nBar { spacing:4; }\nBar.page { margin:12; }\nBar#wizard { margin:0; }\n"
                        "Label { foreground-color:rgb(20, 20, 20); }\nLabel.title { font-size:18; }\n"
                        "Label.small { font-size:10; }\nBar.page Label { foreground-color:rgb(30, 30, 30); }\n"
                        "Button { background-color:rgb(200, 200, 200); min-width:80; height:24; }\n"
                        "Button:over { background-color:rgb(210, 210, 210); }\n"
                        "Button:down { background-color:rgb(150, 150, 150); }\n"
                        "Button:!enabled { foreground-color:rgb(128, 128, 128); }\n"
                        "Button#next { min-width:100; }\nButton#back { min-width:100; }\n"
                        "Bar.buttons { horizontal-alignment:right; }\nBar.buttons Button { margin:3; }\n";
    // Each rule picks a label by class under a page by id, the page number cycling 0 to 3. For
    // example, i = 5 gives "Bar#page1 Label.l5 { x:5; }".
    for (int i = 0; i < 22; ++i)
        sheet += "Bar#page" + std::to_string(i % 4) + " Label.l" + std::to_string(i) + " { x:" + std::to_string(i)
                 + "; }\n";
    // One rule per wheel step, S0 to S11, each setting its own animation index and a red of step *
    // 10, so S3 gives rgb(30, 0, 0).
    for (int step = 0; step < 12; ++step)
        sheet += "Wheel[step=S" + std::to_string(step) + "] { animation-index:" + std::to_string(step)
                 + "; background-color:rgb(" + std::to_string(step * 10) + ", 0, 0); }\n";
    return sheet;
}

/// The library started, the sheet loaded, and a pane with four pages of labels and buttons
/// and a progress wheel on the last page.
struct Wizard {
    Wizard()
    {
        // The library starts and the sheet loads before any widget is made or styled.
        Lib::init();
        StyleSheetManager::get()->getDefaultSheet().createDirect(wizardSheet());
        root = std::make_shared<BenchWidget>("Bar");
        pane.setSize({640, 480});
        pane.setRoot(root, "wizard");
        for (int p = 0; p < 4; ++p) {
            // Each page holds 6 labels and a bar of 2 buttons, 10 widgets a page and 40 in all.
            // The wheel makes 41 in `all`; the root itself is not in it.
            auto page = add(*root, "Bar", std::string("page").append(std::to_string(p)));
            page->setStyle("page");
            for (int l = 0; l < 6; ++l)
                add(*page, "Label", std::string("label").append(std::to_string(l)))
                    ->setStyle(std::string("l").append(std::to_string(p * 6 + l)).c_str());
            auto buttons = add(*page, "Bar", "buttons");
            buttons->setStyle("buttons");
            add(*buttons, "Button", "back");
            add(*buttons, "Button", "next");
        }
        wheel = add(*root->getChildren().back(), "Wheel", "wheel");
        // The wheel starts at S0 and update() styles the tree once, so every benchmark begins from
        // a styled tree.
        wheel->setAttribute(step, "S0");
        update();
    }
    ~Wizard()
    {
        // The tree is detached from the pane before Lib::deInit. The members themselves are
        // destroyed only after this body, that is after deInit.
        pane.setRoot(nullptr, "");
        Lib::deInit();
    }
    std::shared_ptr<BenchWidget> add(Widget& parent, const std::string& className, const std::string& id)
    {
        auto w = std::make_shared<BenchWidget>(className);
        parent.insertChildWidget(w, id);
        all.push_back(w.get());
        return w;
    }
    void update()
    {
        Qor::GP::Region invalid;
        pane.update(invalid);
    }

    Pane pane;
    std::shared_ptr<BenchWidget> root;
    std::shared_ptr<BenchWidget> wheel;
    std::vector<Widget*> all;
    // Interned once with the wizard, so stepping the wheel does not build the attribute name each
    // time.
    qor::symbol step{std::string("step")};
};

// Interned once at start-up and shared by the lookup benchmarks.
const qor::symbol kBackground(std::string("background-color"));

void BM_ColdLookup(benchmark::State& state)
{
    Wizard wizard;
    for (auto _ : state) {
        for (Widget* w : wizard.all) {
            // Dropping the widget's cached rules first makes every timed lookup a miss; the
            // removal is timed along with the lookup.
            StyleLookup::get().removeFromRuleCaches(*w, true);
            benchmark::DoNotOptimize(w->getStyleProperty<unsigned>(kBackground, 0u));
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(wizard.all.size()));
}
BENCHMARK(BM_ColdLookup);

void BM_WarmLookup(benchmark::State& state)
{
    Wizard wizard;
    // One untimed pass fills every widget's rule cache, so the loop times cache hits only.
    for (Widget* w : wizard.all)
        (void)w->getStyleProperty<unsigned>(kBackground, 0u);
    for (auto _ : state)
        for (Widget* w : wizard.all)
            benchmark::DoNotOptimize(w->getStyleProperty<unsigned>(kBackground, 0u));
    state.SetItemsProcessed(state.iterations() * std::int64_t(wizard.all.size()));
}
BENCHMARK(BM_WarmLookup);

void BM_WheelStep(benchmark::State& state)
{
    Wizard wizard;
    // What the drawing cache collects per rebuild: the colour roles and their palettes, and
    // the picture properties.
    std::vector<qor::symbol> drawn;
    // Seven colour roles, each with its palette name, give 14 symbols. The 11 picture and layout
    // properties below bring the total looked up per step to 25.
    for (const char* name : {"background-color", "foreground-color", "selection-background-color",
                             "selection-foreground-color", "dye-color", "background-border-color",
                             "foreground-border-color"}) {
        drawn.emplace_back(std::string(name));
        drawn.emplace_back(std::string(name) + "-palette");
    }
    for (const qor::symbol* s : {&properties::picture, &properties::dyeMaskPicture, &properties::animationIndex,
                                 &properties::dyeMaskAnimationIndex, &properties::horizontalAlignment,
                                 &properties::verticalAlignment, &properties::pictureDisplacement,
                                 &properties::textDisplacement, &properties::pictureIncludesMargin,
                                 &properties::font, &properties::drawForeground})
        drawn.push_back(*s);
    int n = 0;
    for (auto _ : state) {
        // ++n % 12 starts at S1, after the S0 set at construction, and wraps from S11 to S0. So
        // the attribute changes on every iteration, and each update has a new step to restyle.
        wizard.wheel->setAttribute(wizard.step, std::string("S").append(std::to_string(++n % 12)));
        wizard.update();
        for (const qor::symbol& name : drawn)
            benchmark::DoNotOptimize(Algorithm::collectPropertyRules(*wizard.wheel, name));
    }
}
BENCHMARK(BM_WheelStep);

} // namespace
