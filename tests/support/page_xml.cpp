/*
 * Parses a page's bytes with libxml2 and copies the result into a tree of XmlNode values, which
 * tests then search, read as text or write out again. parseXml frees the library's document once
 * convert has copied it, so nothing in the returned tree points into libxml2. The searches go
 * through collect and return pointers into the tree they walked, so that tree must outlive them
 * and stay unchanged.
 */
#include "support/page_xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <sstream>

namespace maplog::test {
namespace {

std::string fromXml(const xmlChar* s) { return s == nullptr ? std::string() : reinterpret_cast<const char*>(s); }

// An empty name is what marks a text node for the other functions, and CDATA becomes plain text
// too. libxml2 allocates the content and attribute strings for the caller, hence each xmlFree.
XmlNode convert(xmlNode* node) {
  XmlNode out;
  if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
    xmlChar* content = xmlNodeGetContent(node);
    out.text = fromXml(content);
    xmlFree(content);
    return out;
  }
  out.name = fromXml(node->name);
  for (xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
    out.attributes[fromXml(a->name)] = fromXml(value);
    xmlFree(value);
  }
  for (xmlNode* c = node->children; c != nullptr; c = c->next) {
    // Comments and processing instructions are dropped, so the text on either side of one stays as
    // two neighbouring text nodes.
    if (c->type == XML_ELEMENT_NODE || c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
      out.children.push_back(convert(c));
    }
  }
  return out;
}

void collect(const XmlNode& node, const std::function<bool(const XmlNode&)>& match, std::vector<const XmlNode*>& out) {
  if (!node.name.empty() && match(node)) out.push_back(&node);
  for (const XmlNode& c : node.children) collect(c, match, out);
}

std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> XmlNode::attribute(const std::string& key) const {
  const auto it = attributes.find(key);
  if (it == attributes.end()) return std::nullopt;
  return it->second;
}

// Splits the attribute at white space and compares whole words: "row total" has the class total
// but not tot.
bool XmlNode::hasClass(const std::string& cssClass) const {
  std::istringstream classes(attribute("class").value_or(""));
  std::string c;
  while (classes >> c) {
    if (c == cssClass) return true;
  }
  return false;
}

std::string XmlNode::textContent() const {
  if (name.empty()) return text;
  std::string out;
  for (const XmlNode& c : children) out += c.textContent();
  return out;
}

std::vector<const XmlNode*> XmlNode::findAll(const std::function<bool(const XmlNode&)>& match) const {
  std::vector<const XmlNode*> out;
  collect(*this, match, out);
  return out;
}

std::vector<const XmlNode*> XmlNode::findAll(const std::string& elementName) const {
  return findAll([&](const XmlNode& n) { return n.name == elementName; });
}

const XmlNode* XmlNode::findById(const std::string& id) const {
  // An absent attribute is nullopt, which equals no string, so even an empty id does not match
  // elements without one.
  const auto found = findAll([&](const XmlNode& n) { return n.attribute("id") == id; });
  return found.empty() ? nullptr : found.front();
}

ParsedXml parseXml(const std::string& bytes) {
  ParsedXml parsed;
  // Clears what an earlier parse left behind, so that a message read below belongs to this one.
  xmlResetLastError();
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "page.html", "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
  if (doc == nullptr) {
    const xmlError* e = xmlGetLastError();
    parsed.error = e != nullptr && e->message != nullptr ? "line " + std::to_string(e->line) + ": " + e->message
                                                         : std::string("not well-formed");
    return parsed;
  }
  parsed.root = convert(xmlDocGetRootElement(doc));
  xmlFreeDoc(doc);
  return parsed;
}

// Attributes come out in key order, not source order, and an empty element gets both tags, so the
// result can differ from the page's bytes.
std::string serializeXml(const XmlNode& node) {
  if (node.name.empty()) return escaped(node.text);
  std::string out = "<" + node.name;
  for (const auto& [key, value] : node.attributes) out += " " + key + "=\"" + escaped(value) + "\"";
  out += ">";
  for (const XmlNode& c : node.children) out += serializeXml(c);
  out += "</" + node.name + ">";
  return out;
}

}  // namespace maplog::test
