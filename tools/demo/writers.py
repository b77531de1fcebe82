"""The writers the generator modules share: a file written whole, and entries added to a list file (a level,
sound or item list) that another module began."""
import os


def read(path):
    """The text of a UTF-8 file."""
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(path, text):
    """Writes a text file in UTF-8, making its folder."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def add_entries(path, closing, entries, header=None):
    """Adds each entry line the list file lacks before its closing tag, indented by two spaces. A missing file is
    begun with `header` when one is given; without one, the module that writes the list must have run first."""
    if os.path.exists(path):
        text = read(path)
    elif header is not None:
        text = header + closing + "\n"
    else:
        raise SystemExit("make-demo-data: no list %s to add to (the module that writes it runs later)" % path)
    if closing not in text:
        raise SystemExit("make-demo-data: the list %s has no %s to add before" % (path, closing.strip()))
    for line in entries:
        if line.strip() not in text:
            text = text.replace(closing, "  " + line + "\n" + closing, 1)
    write(path, text)
