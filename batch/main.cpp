// kep-plot: the plot actions from the command line, for scheduled reports and scripts.

#include "batch_options.h"

#include "actions/plot_actions.h"
#include "charts/chart_factory.h"

#include <QApplication>

#include <iostream>
#include <vector>

namespace {

// Prints each status message on its own line the moment it is set.
class PrintingHost : public kep::FormHost {
public:
    explicit PrintingHost(kep::Form form) : form_(std::move(form)) {}

    kep::Form& form() override { return form_; }

    void statusChanged(kep::Side side) override
    {
        std::cout << (side == kep::Side::W ? form_.Wstatus : form_.Fstatus).toStdString() << std::endl;
    }

private:
    kep::Form form_;
};

int exitStatus(kep::Outcome outcome)
{
    switch (outcome) {
    case kep::Outcome::Succeeded: return 0;
    case kep::Outcome::Refused: return 1;
    case kep::Outcome::Failed: return 2;
    }
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const kep::BatchCommand command = kep::parseBatchArguments(arguments);
    if (command.help) {
        std::cout << kep::batchUsage;
        return 0;
    }
    if (!command.error.empty()) {
        std::cerr << "kep-plot: " << command.error << "\n\n" << kep::batchUsage;
        return 64;
    }

    // The charts are drawn with widgets that are never shown: no display is needed.
    int qtArgc = 3;
    char platformOption[] = "-platform";
    char platformName[] = "offscreen";
    char* qtArgv[] = {argv[0], platformOption, platformName, nullptr};
    QApplication application(qtArgc, qtArgv);

    PrintingHost host(command.form);
    const auto charts = kep::makeChartMaker();
    kep::ActionContext context{host, *charts, kep::TextEncoding::fromLocale(), std::nullopt};
    const kep::ActionResult result = command.warnings ? kep::plotW(context) : kep::plotF(context);
    return exitStatus(result.outcome);
}
