#include "automation/screenshot_tour.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

#include "automation/page_picture.h"
#include "contract/page_scripts.h"

namespace qprism {
namespace {

using namespace std::chrono_literals;

std::string stageScene(const std::string& opener, const std::string& stageName) {
    return opener + scripts::stagePickerFirstHalf + stageName + scripts::stagePickerSecondHalf +
           scripts::stepWalk;
}

struct Tour {
    AutomationContext ctx;
    std::string folderPath;
    std::vector<Scene> scenes;
};

void run(std::shared_ptr<const Tour> tour, std::size_t index);

void savePictureOf(const std::shared_ptr<const Tour>& tour, std::size_t index) {
    const AutomationContext& ctx = tour->ctx;
    const Scene& scene = tour->scenes[index];
    ctx.watchdog.arm(AutomationBounds::snapshot, scene.fileName + ": no snapshot from the web view");
    savePicture(ctx.web, ctx.process, std::filesystem::path(tour->folderPath) / scene.fileName,
                [tour, index](std::optional<std::string> failure) {
        tour->ctx.watchdog.disarm();
        if (failure) {
            tour->ctx.process.finish("FAIL " + tour->scenes[index].fileName + ": " + *failure, 1);
            return;
        }
        run(tour, index + 1);
    });
}

void run(std::shared_ptr<const Tour> tour, std::size_t index) {
    const AutomationContext& ctx = tour->ctx;
    if (index == tour->scenes.size()) {
        // The folder's name may hold a line feed; the run still prints one line.
        ctx.process.finish("Wrote " + std::to_string(index) + " pictures to " + oneLine(tour->folderPath), 0);
        return;
    }
    ctx.watchdog.arm(AutomationBounds::scene, tour->scenes[index].fileName + ": the scene did not finish");
    ctx.web.callAsyncJavaScript(tour->scenes[index].script, [tour, index](std::optional<ScriptError> error) {
        const AutomationContext& c = tour->ctx;
        const Scene& scene = tour->scenes[index];
        c.watchdog.disarm();
        if (error) {
            c.process.finish("FAIL " + scene.fileName + ": " + error->description, 1);
            return;
        }
        c.loop.postAfter(400ms, [tour, index] { savePictureOf(tour, index); });
    });
}

}  // namespace

std::string oneLine(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<Scene> tourScenes() {
    return {
        {"01-paint.png", scripts::paintPiece},
        {"02-solve.png", stageScene(scripts::solveOpener, "Middle layer")},
        {"03-big.png", stageScene(scripts::bigPuzzleOpener, "Pair the edges")},
        {"05-timer.png", scripts::timerPiece},
        {"04-practice.png", scripts::practicePiece},
    };
}

void takeShots(AutomationContext ctx, const std::string& folderPath) {
    auto tour = std::make_shared<const Tour>(Tour{ctx, folderPath, tourScenes()});
    // No scene can keep its picture in a folder that cannot be made: the first one fails at once.
    std::error_code error;
    std::filesystem::create_directories(folderPath, error);
    if (error || !std::filesystem::is_directory(folderPath, error)) {
        const std::string reason = error ? error.message() : std::string("not a folder");
        ctx.process.finish("FAIL " + tour->scenes.front().fileName + ": cannot make the folder: " + reason, 1);
        return;
    }
    run(std::move(tour), 0);
}

}  // namespace qprism
