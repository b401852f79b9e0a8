// Feeds arbitrary bytes to a whole-document load, from RTF (setRTF) or from
// a script file (setXML) as VELORIN_FUZZ_RTF chooses, then saves the
// document both ways and composes it in page view and in normal view. A
// load may refuse its input with an error; nothing may crash, hang, read
// outside its buffer, overflow or allocate without bound.

#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>

namespace {

QApplication* application()
{
    static int argc = 1;
    static char name[] = "document_fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

template <typename F> void tolerating(F&& step)
{
    try {
        step();
    } catch (const std::exception&) {
        // An error reported by the engine is an answer, not a fault.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    application();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    auto view = std::make_unique<FormattedText>();
    auto doc = std::make_shared<FTDocument>(view.get());
    view->setDoc(doc);

    tolerating([&] {
#if VELORIN_FUZZ_RTF
        doc->setRTF(input);
#else
        doc->setXML(input);
#endif
    });
    tolerating([&] { doc->compose(); });
    std::string xml;
    tolerating([&] { xml = doc->getXML(); });
    tolerating([&] { (void)doc->getRTF(); });
    view->Mode = 1;
    tolerating([&] { doc->compose(); });

    // What the engine wrote, it reads back.
    if (!xml.empty()) {
        auto again = std::make_shared<FTDocument>(view.get());
        view->setDoc(again);
        try {
            again->setXML(xml);
        } catch (const std::exception&) {
            std::abort();
        }
        tolerating([&] { again->compose(); });
    }
    view->setDoc(nullptr);
    return 0;
}
