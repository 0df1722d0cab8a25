// The port layer's system properties: a list of 8-bit key/value pairs that
// grows at its head (a later definition shadows an earlier one; nothing is
// removed), searched before a fixed table of port defaults.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace torv::port {

class PropertyStore {
 public:
  PropertyStore() = default;
  ~PropertyStore();
  PropertyStore(const PropertyStore&) = delete;
  PropertyStore& operator=(const PropertyStore&) = delete;

  // Adds a definition; the returned value stays valid as long as the store.
  const char* set(std::string_view key, std::string_view value);
  // The newest definition, else the port default, else null.
  const char* get(std::string_view key) const;
  // Changes with every definition (nodes are never freed, so a value seen
  // again means nothing was defined in between): callers keep what they
  // derived from properties while it stays the same.
  const void* version() const { return head_.load(std::memory_order_acquire); }

 private:
  struct Node {
    Node* next;
    std::string key;
    std::string value;
  };
  // Readers on other threads follow the list without a lock: a node is
  // linked only once it is complete.
  std::atomic<Node*> head_{nullptr};
};

// The store of this process (registry, command line and port settings).
PropertyStore& systemProperties();

// What System.getProperty finds for key, in order: the store (definitions,
// then port defaults), then the image's built-in table. Null when neither
// has it.
using PropertyLookup = std::function<const char*(std::string_view key)>;
const char* lookupProperty(const PropertyStore& store, const PropertyLookup& imageTable, std::string_view key);

// The store's side of the System.getProperty native: the key in modified
// UTF-8 must fit the 128-byte conversion buffer with its terminator, else
// the answer is null.
inline constexpr std::size_t kPropertyKeyBuffer = 128;
const char* propertyForJava(const PropertyStore& store, std::string_view keyUtf8);

}  // namespace torv::port
