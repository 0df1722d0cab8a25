"""Archives for the tests that run the runtime on a suite: entries written
to a tree and packed by the JDK's jar tool, the way a developer packs one."""
import os
import shutil
import subprocess


def pack_entries(entries, tree, archive):
    """entries (path to bytes) written under tree and packed into archive."""
    shutil.rmtree(tree, ignore_errors=True)
    for path, data in entries.items():
        target = os.path.join(tree, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
    if os.path.exists(archive):
        os.remove(archive)
    subprocess.run(["jar", "--create", "--no-manifest", "--file", archive, "-C", tree, "."], check=True)

