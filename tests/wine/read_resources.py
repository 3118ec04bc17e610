#!/usr/bin/env python3
"""Reads the resources of a PE file as Windows finds them: through the
resource directory of its .rsrc section, not through a resource compiler's
reading of it.

  read_resources.py PROGRAM manifest   prints RT_MANIFEST 1, as its bytes
  read_resources.py PROGRAM icons      one line per image of each icon group:
                                       group WIDTHxHEIGHT BITS FORMAT
                                       (FORMAT: png, or dib with its header's
                                       bit count and whether it has alpha)
"""
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 3, 14, 24


class Pe:
    def __init__(self, data):
        self.data = data
        (pe,) = struct.unpack_from("<I", data, 0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise SystemExit("not a PE file")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        # The resource table is the third data directory.
        self.rsrc_rva, _ = struct.unpack_from("<II", data, directories + 16)
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            at = table + 40 * i
            name = data[at:at + 8].rstrip(b"\0").decode()
            vsize, rva, rawsize, rawptr = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((name, rva, max(vsize, rawsize), rawptr))

    def offset(self, rva):
        for _, start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise SystemExit("address %#x is in no section" % rva)

    def entries(self, table):
        """(id, is_table, offset) for each entry of a resource table."""
        base = self.offset(self.rsrc_rva)
        named, numbered = struct.unpack_from("<HH", self.data, base + table + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, base + table + 16 + 8 * i)
            yield (None if name & 0x80000000 else name,
                   bool(target & 0x80000000), target & 0x7FFFFFFF)

    def resource(self, type_id, number):
        """The bytes of the first language of that resource, or None."""
        for type_name, _, types in self.entries(0):
            if type_name != type_id:
                continue
            for name, _, languages in self.entries(types):
                if name != number:
                    continue
                for _, _, leaf in self.entries(languages):
                    base = self.offset(self.rsrc_rva)
                    rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    at = self.offset(rva)
                    return self.data[at:at + size]
        return None

    def numbers(self, type_id):
        for type_name, _, types in self.entries(0):
            if type_name == type_id:
                return [name for name, _, _ in self.entries(types)]
        return []


def image_format(image):
    if image.startswith(b"\x89PNG\r\n\x1a\n"):
        return "png"
    header, width, height, planes, bits = struct.unpack_from("<IiiHH", image, 0)
    alpha = False
    if bits == 32:
        # Windows draws a 32-bit image through its alpha bytes unless they
        # are all zero, when it falls back on the mask.
        pixels = image[header:header + width * (height // 2) * 4]
        alpha = any(pixels[i] for i in range(3, len(pixels), 4))
    return "dib%d%s" % (bits, "+alpha" if alpha else "")


def main():
    program, what = sys.argv[1], sys.argv[2]
    with open(program, "rb") as file:
        pe = Pe(file.read())
    if what == "manifest":
        manifest = pe.resource(RT_MANIFEST, 1)
        if manifest is None:
            raise SystemExit("no RT_MANIFEST 1")
        sys.stdout.buffer.write(manifest)
    elif what == "icons":
        for group in pe.numbers(RT_GROUP_ICON):
            data = pe.resource(RT_GROUP_ICON, group)
            count = struct.unpack_from("<H", data, 4)[0]
            for i in range(count):
                width, height, _, _, _, bits, size, number = struct.unpack_from(
                    "<BBBBHHIH", data, 6 + 14 * i)
                image = pe.resource(RT_ICON, number)
                if image is None or len(image) != size:
                    raise SystemExit("group %d names image %d, which is missing or not %d bytes"
                                     % (group, number, size))
                print("%d %dx%d %d %s" % (group, width or 256, height or 256, bits,
                                           image_format(image)))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
