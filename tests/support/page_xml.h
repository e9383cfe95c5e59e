// The pages read back for tests: a page is parsed as strict XML (which every
// page is, as well as HTML5), so that a test can walk its elements, and a
// fault in its bytes fails the parse with the parser's own message.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace maplog::test {

struct XmlNode {
  std::string name;  // empty for a text node
  std::map<std::string, std::string> attributes;
  std::string text;  // a text node's text
  std::vector<XmlNode> children;

  std::optional<std::string> attribute(const std::string& key) const;
  bool hasClass(const std::string& cssClass) const;
  // Every text below this node, in order.
  std::string textContent() const;
  // Every element below this node (this one included) that matches, in document order.
  std::vector<const XmlNode*> findAll(const std::function<bool(const XmlNode&)>& match) const;
  std::vector<const XmlNode*> findAll(const std::string& elementName) const;
  const XmlNode* findById(const std::string& id) const;
};

struct ParsedXml {
  std::optional<XmlNode> root;  // none when the bytes are not well-formed
  std::string error;            // the parser's message then
};

// Parses without network access, entities or DTD loading.
ParsedXml parseXml(const std::string& bytes);

// An element and everything in it written out again as XML.
std::string serializeXml(const XmlNode& node);

}  // namespace maplog::test
