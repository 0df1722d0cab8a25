"""What the loading cases share: the fixture classes, archives packed by
the JDK's jar tool, and the runtime's console lines without their prefix."""
import os
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "support"))
from jar_pack import pack_entries as pack  # noqa: E402


def fixture_classes(fixtures):
    """The class files of the fixtures jar, by entry name."""
    with zipfile.ZipFile(fixtures) as z:
        classes = {n: z.read(n) for n in z.namelist() if n.endswith(".class")}
    # Missing extends Gone, which the suite leaves out.
    del classes["loadfix/Gone.class"]
    return classes


def console_lines(output):
    """A run's output as lines, the Java console's "[JAVA]" prefix taken off."""
    text = output.decode("utf-8", "replace")
    return [l[len("[JAVA]"):] if l.startswith("[JAVA]") else l for l in text.split("\n")]
