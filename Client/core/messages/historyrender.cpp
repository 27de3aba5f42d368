/*
 * Renders a message history XML file to HTML with libxslt. Both files are read into memory and
 * parsed with network access off, and the stylesheet is compiled. A transform context then gets
 * security preferences that forbid reading and writing files and the network and creating
 * directories, before the transform runs. Any failure along the way gives an empty string, and the
 * unique_ptr deleters free each libxml or libxslt object on every return path.
 */
#include "historyrender.h"

#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QFile>

#include <memory>

namespace messages {

namespace {

struct DocFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
struct StyleFree {
    void operator()(xsltStylesheet *style) const { xsltFreeStylesheet(style); }
};
struct PrefsFree {
    void operator()(xsltSecurityPrefs *prefs) const { xsltFreeSecurityPrefs(prefs); }
};
struct ContextFree {
    void operator()(xsltTransformContext *context) const { xsltFreeTransformContext(context); }
};

using Doc = std::unique_ptr<xmlDoc, DocFree>;

// NONET stops the parser fetching anything over the network, and the two quiet flags keep parse
// messages off the console, so a failure shows only as a null document.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;

Doc readDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    return Doc(xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr, kParseOptions));
}

} // namespace

QString renderHistory(const QString &historyPath, const QString &stylesheetPath)
{
    Doc styleDoc = readDocument(stylesheetPath);
    Doc history = readDocument(historyPath);
    if (!styleDoc || !history)
        return {};
    std::unique_ptr<xsltStylesheet, StyleFree> style(xsltParseStylesheetDoc(styleDoc.get()));
    if (!style)
        return {};
    // Released only once the stylesheet parse has succeeded, because xsltFreeStylesheet also frees
    // its document and keeping ownership here would free it a second time.
    styleDoc.release(); // the stylesheet owns its document now

    std::unique_ptr<xsltSecurityPrefs, PrefsFree> prefs(xsltNewSecurityPrefs());
    for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                      XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid);
    std::unique_ptr<xsltTransformContext, ContextFree> context(xsltNewTransformContext(style.get(), history.get()));
    // The preferences must be attached before the transform is applied; if attaching fails, the
    // render stops rather than running unrestricted.
    if (!context || xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0)
        return {};
    Doc result(xsltApplyStylesheetUser(style.get(), history.get(), nullptr, nullptr, nullptr, context.get()));
    // A transform that hit an error or was stopped can still return a document, so the context's
    // state is checked as well as the pointer.
    if (!result || context->state != XSLT_STATE_OK)
        return {};
    xmlChar *text = nullptr;
    int length = 0;
    // The result is serialised with the stylesheet's output settings; the buffer comes from libxml
    // and is freed with xmlFree once it is copied.
    if (xsltSaveResultToString(&text, &length, result.get(), style.get()) != 0 || !text)
        return {};
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(text), length);
    xmlFree(text);
    return html;
}

} // namespace messages
