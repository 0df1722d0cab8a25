/*
 * Prepares what Java needs before it runs and then runs the main loop on the calling thread.
 * runVmThread maps the heap first, so a failure there returns before any property is changed; the
 * directories, locale and console encoding follow, and the loop comes last.
 */
#include "port/vm_thread.h"

#include <cstdio>

#include "port/command_line.h"
#include "port/console.h"
#include "port/heap_chunk.h"
#include "port/locale.h"
#include "port/os_services.h"
#include "port/process_start.h"

namespace torv::port {

void setDirectoryProperties(PropertyStore& properties, const platform::DeviceRoot& root) {
  std::string rootDir = properties.get("File.rootdir");  // the port defaults always have it
  // A bare root turns into /Windows/ once the slash is added, and the paths below build on that
  // result.
  if (rootDir == "/") rootDir = "/Windows";
  rootDir = withTrailingSlash(rootDir);
  properties.set("File.rootdir", rootDir);

  std::string baseDir = properties.get("File.basedir");
  // Exactly /Installed/ is replaced by a directory under the root, such as /Windows/appdb/; any
  // other value is kept and only gets its trailing slash.
  baseDir = baseDir == "/Installed/" ? rootDir + "appdb/" : withTrailingSlash(baseDir);
  if (baseDir != properties.get("File.basedir")) properties.set("File.basedir", baseDir);

  static constexpr struct {
    const char* key;
    const char* underRoot;
  } kDirectories[] = {
      {"Ams.local-install-dir", "LocalInstall/"},
      {"Ams.pending-install-dir", "PendingInstall/"},
      {"LandmarkStore.dir", "location/"},
  };
  for (const auto& directory : kDirectories) {
    const char* value = properties.get(directory.key);
    // A configured directory wins; a missing one is placed under the root, for example
    // /Windows/LocalInstall/.
    properties.set(directory.key, value ? withTrailingSlash(value) : rootDir + directory.underRoot);
  }
  const char* landmarks = properties.get("LandmarkStore.dir");
  // A failure is only reported, and the VM still starts.
  if (!root.createDirectories(landmarks)) {
    std::fprintf(stderr, "torv: cannot create the landmark directory %s inside the device root\n", landmarks);
  }
}

int runVmThread(const std::vector<std::string>& javaArguments, std::uint32_t heapSize, MainLoop& loop,
                PropertyStore& properties, const platform::DeviceRoot& root) {
  std::optional<HeapChunk> heap = HeapChunk::map(kHeapAddress, heapSize);
  if (!heap) {
    std::fprintf(stderr, "torv: cannot map the Java heap (%u bytes at 0x%08X)\n", static_cast<unsigned>(heapSize),
                 static_cast<unsigned>(kHeapAddress));
    return kStartFailedStatus;
  }
  // Hooks for the device's OEM information ("microedition.platform") and
  // the messaging layer's service centre ("wireless.messaging.sms.smsc"):
  // the stand-in device has neither.
  setDirectoryProperties(properties, root);
  // The user's language decides "microedition.locale" before Java asks; the
  // texts are loaded when the first one is needed.
  systemResources().publishLocale();
  const char* encoding = properties.get("microedition.encoding");
  systemConsole().setEncoding(encoding ? encoding : "ISO-8859-1");
  // Declared after heap, so it is destroyed before the heap on return.
  ActiveRun active(loop, *heap);
  int exitCode = loop.run(javaArguments);
  systemConsole().flush();
  return exitCode;
}

}  // namespace torv::port
