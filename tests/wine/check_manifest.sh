#!/usr/bin/env bash
# The manifest kestrine.exe carries, read from the file's own resource
# directory: common controls 6, asInvoker, DPI awareness per monitor (V2,
# then the first version of it for Windows 10 1607, and the older dpiAware
# for systems before that), every Windows from Vista to 10/11, the UTF-8
# code page, and the version of resources/version.h.
#   check_manifest.sh PROGRAM
set -euo pipefail

exe=${1:?usage: check_manifest.sh PROGRAM}
here=$(dirname "$0")
[ -f "$exe" ] || { echo "FAIL: no program at $exe (make windows builds it)"; exit 1; }
version=$(sed -n 's/^#define KestrineVersionText "\(.*\)"$/\1/p' "$here/../../resources/version.h")
manifest=$(python3 "$here/read_resources.py" "$exe" manifest) ||
  { echo "FAIL: the program carries no manifest"; exit 1; }

MANIFEST=$manifest python3 - "$version.0" <<'PYTHON' || { echo "$manifest"; exit 1; }
import sys
import xml.etree.ElementTree as tree

asm1 = "{urn:schemas-microsoft-com:asm.v1}"
asm3 = "{urn:schemas-microsoft-com:asm.v3}"
compatibility = "{urn:schemas-microsoft-com:compatibility.v1}"
settings2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
settings2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
settings2019 = "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}"
systems = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10/11",
}

failures = []
def expect(condition, what):
    if not condition:
        failures.append(what)

import os
root = tree.fromstring(os.environ["MANIFEST"])
expect(root.tag == asm1 + "assembly", "the root is not an assembly")
identity = root.find(asm1 + "assemblyIdentity")
expect(identity is not None and identity.get("version") == sys.argv[1]
       and identity.get("processorArchitecture") == "x86",
       "the program's identity is not version %s for x86" % sys.argv[1])

controls = [d.find(asm1 + "assemblyIdentity")
            for d in root.iter(asm1 + "dependentAssembly")]
expect(any(c is not None and c.get("name") == "Microsoft.Windows.Common-Controls"
           and c.get("version") == "6.0.0.0"
           and c.get("publicKeyToken") == "6595b64144ccf1df" for c in controls),
       "no dependency on Common-Controls 6.0.0.0")

levels = [e.get("level") for e in root.iter(asm3 + "requestedExecutionLevel")]
expect(levels == ["asInvoker"], "the execution level is %s, not asInvoker" % levels)

named = [systems.get(e.get("Id"), e.get("Id")) for e in root.iter(compatibility + "supportedOS")]
expect(named == list(systems.values()), "supportedOS names %s" % named)

def setting(namespace, name):
    found = [e.text.strip() for e in root.iter(namespace + name)]
    return found[0] if len(found) == 1 else found
# Windows takes the first value it knows: 1607 does not know PerMonitorV2.
awareness = setting(settings2016, "dpiAwareness")
expect(isinstance(awareness, str)
       and [v.strip() for v in awareness.split(",")] == ["PerMonitorV2", "PerMonitor"],
       "dpiAwareness is %r, not PerMonitorV2 with PerMonitor after it" % (awareness,))
expect(setting(settings2005, "dpiAware") == "true", "dpiAware is not true")
expect(setting(settings2019, "activeCodePage") == "UTF-8", "activeCodePage is not UTF-8")

for failure in failures:
    print("FAIL: the manifest: " + failure)
sys.exit(1 if failures else 0)
PYTHON
echo "PASS: the manifest: common controls 6, asInvoker, PerMonitorV2 then PerMonitor, Vista to 10/11, UTF-8"
