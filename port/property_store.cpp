/*
 * Keeps definitions in a linked list that writers extend at the head without a lock, while readers
 * walk it from the newest node and then try the port defaults. Nodes are freed only with the
 * store, so a returned value stays readable even after its key is defined again.
 */
#include "port/property_store.h"

namespace torv::port {

namespace {

struct Default {
  const char* key;
  const char* value;
};

constexpr Default kPortDefaults[] = {
    {"file.separator", "\\"},
    {"vm.buildID", "20080912.5.1"},
    {"File.basedir", "/Windows/appdb/"},
    {"File.rootdir", "/Windows/"},
    {"File.localroots", "/"},
    {"com.torv.imagebufferlimit", "4M"},
    {"fileconn.dir.photos.name", "MyPictures"},
    {"fileconn.dir.videos.name", "MyVideos"},
    {"fileconn.dir.graphics.name", "Pictograms"},
    {"fileconn.dir.music.name", "Music"},
    {"fileconn.dir.memorycard.name", "MemoryCard"},
    {"fileconn.dir.recordings.name", "MyMemos"},
    {"fileconn.dir.messaging.name", "Messaging"},
    {"fileconn.dir.private.name", "Root"},
    {"fileconn.dir.tones.name", "Tones"},
    {"fileconn.dir.photos", "file:///MyPictures/"},
    {"fileconn.dir.videos", "file:///MyVideos/"},
    {"fileconn.dir.graphics", "file:///Pictograms/"},
    {"fileconn.dir.music", "file:///Music/"},
    {"fileconn.dir.memorycard", "file:///MemoryCard/"},
    {"fileconn.dir.recordings", "file:///MyMemos/"},
    {"fileconn.dir.messaging", "file:///Messaging/"},
    {"fileconn.dir.private", "file:///Root/"},
    {"fileconn.dir.tones", "file:///Tones/"},
};

}  // namespace

// owned frees the node at the end of each pass, after next has been read. No other thread may use
// the store by now.
PropertyStore::~PropertyStore() {
  for (Node* node = head_.load(); node;) {
    std::unique_ptr<Node> owned(node);
    node = node->next;
  }
}

const char* PropertyStore::set(std::string_view key, std::string_view value) {
  auto node = std::make_unique<Node>(Node{nullptr, std::string(key), std::string(value)});
  Node* expected = head_.load(std::memory_order_relaxed);
  // A failed exchange puts the current head into expected, so next is set again before the retry.
  // If two threads add to head A and the other links B first, this node ends up pointing to B. The
  // release order makes the finished node visible to readers that load the head with acquire.
  do {
    node->next = expected;
  } while (!head_.compare_exchange_weak(expected, node.get(), std::memory_order_release));
  return node.release()->value.c_str();  // the list owns it from here
}

const char* PropertyStore::get(std::string_view key) const {
  for (const Node* node = head_.load(std::memory_order_acquire); node; node = node->next) {
    if (node->key == key) return node->value.c_str();
  }
  for (const Default& d : kPortDefaults) {
    if (key == d.key) return d.value;
  }
  return nullptr;
}

PropertyStore& systemProperties() {
  static PropertyStore store;
  return store;
}

const char* lookupProperty(const PropertyStore& store, const PropertyLookup& imageTable, std::string_view key) {
  // A definition with an empty value is still a find, since only null moves on to the image's
  // table.
  if (const char* value = store.get(key)) return value;
  return imageTable ? imageTable(key) : nullptr;
}

const char* propertyForJava(const PropertyStore& store, std::string_view keyUtf8) {
  // Counts bytes, not characters: a key of 127 bytes just fits with its terminator, one of 128
  // does not.
  if (keyUtf8.size() + 1 > kPropertyKeyBuffer) return nullptr;
  return store.get(keyUtf8);
}

}  // namespace torv::port
