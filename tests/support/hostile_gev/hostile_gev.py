#!/usr/bin/env python3
"""A small GigE Vision device on loopback whose description, stream and timing a test chooses.

It answers the standard's discovery, READREG, WRITEREG, READMEM and WRITEMEM on UDP 3956 of its address, may
hold any answer back behind PENDING_ACK, serves its GenICam description (zipped or plain) from the first URL,
and once the host has written the stream channel registers (SCDA0, SCP0) and executed AcquisitionStart it sends
GVSP frames (leader, data, trailer) to that address and port, in the 16-bit or the 64-bit block id form. A test
makes it faulty or hostile on purpose: leaders that claim another image than the data that follows, a
description it chooses, a first URL that claims more than it serves, answers that come late.

Run it in a network namespace of its own (it binds the well-known port 3956); it needs python3 alone.

Command line (every option has a default that makes a well-behaved Mono8 camera):
  --ip A                 address to bind and to report (127.0.0.1)
  --mac M                MAC address (02:00:00:00:00:01)
  --serial S             serial number, up to 16 bytes; 16 fill the register without a terminator (HGEV0001)
  --user-name N          user-defined name, up to 16 bytes ("")
  --vendor V, --model M  manufacturer and model names (HostileGev, HG-1)
  --width W, --height H  the image the data packets carry (64 x 48); also the Width and Height features
  --fps F                frames per second while acquiring (50)
  --frames N             stop sending after N frames of an acquisition (0: no limit)
  --block-id 16|64       block id form of the stream (16); 64 also advertises and sets the extended id mode
  --claim WxH            before each frame's own leader, send a second leader for the same block id (from another
                         socket of the same address) that claims a W x H Mono8 image: what a hostile sender on the
                         reader's network does (none)
  --claim-every K        only every K-th frame gets the false leader (1)
  --own-claim WxH        the device's own leaders claim W x H instead of the image the data carries (none)
  --xml PATH             serve this description instead of the built-in one
  --xml-form zip|plain   how the first URL serves the description (zip)
  --url-size BYTES       the size the first URL claims (the description's own size); reads past the served
                         bytes answer zeros
  --command-delay-ms MS  every answer but discovery's comes this late (0); commands are served one at a time,
                         later ones waiting while an answer is held, but discovery is answered meanwhile
  --pending-ack-ms MS    a delayed answer is announced at once by PENDING_ACK with this time to completion (0: none)
  --delay-only CMD,...   the delay and the pending ack apply only to these commands (readreg, writereg, readmem,
                         writemem; all of them)
  --delay-when-controlled  the delay and the pending ack apply only while a host holds control (its CCP write
                         on): a device found promptly that stalls once opened
  --log PATH             append one line per command (with the addresses it reads or writes) and per frame sent

It prints "ready <ip>" on standard output once it listens, and a line "sent <frames> claimed <claims>" each
second while it streams and when it ends (SIGTERM, SIGINT or end of standard input with --stdin-quits).

Stray datagrams instead of a device: with --inject HOST:PORT it sends GVSP datagrams from --ip (a socket of its
own: the reader's address, another source port than the reader's stream) to a host's stream port, one burst per
line of standard input, and ends with its input:
  leader IDS BLOCKS WxH        an image leader announcing a W x H Mono8 image
  data IDS BLOCKS FIRST LAST   data packets FIRST to LAST, 16 bytes each
  resent IDS BLOCKS FIRST LAST the same, marked as retransmissions nobody asked for
  trailer IDS BLOCKS PACKET    an image trailer with that packet id
IDS is the header form, 16 (8 bytes, 16-bit block id) or 64 (20 bytes, 64-bit block id); BLOCKS is one block id N
or a range N..M, every block of which gets the datagrams. It answers "ready <ip>" first, then each command with
"injected <command number> <datagrams sent>" once they went out, or "refused <command number> <why>".

Python API: HostileDevice(**options) with start(), stop(), frames_sent, claims_sent; options as above with
underscores (claim=(65535, 65535), block_id=64, ...). StrayDatagrams((host, port), ip).serve(lines, out) injects.
"""

import argparse
import io
import os
import select
import signal
import socket
import struct
import sys
import threading
import time
import zipfile

GVCP_PORT = 3956

DISCOVERY_CMD, DISCOVERY_ACK = 0x0002, 0x0003
FORCEIP_CMD, FORCEIP_ACK = 0x0004, 0x0005
PACKETRESEND_CMD = 0x0040
READREG_CMD, READREG_ACK = 0x0080, 0x0081
WRITEREG_CMD, WRITEREG_ACK = 0x0082, 0x0083
READMEM_CMD, READMEM_ACK = 0x0084, 0x0085
WRITEMEM_CMD, WRITEMEM_ACK = 0x0086, 0x0087
PENDING_ACK = 0x0089

STATUS_SUCCESS = 0x0000
STATUS_NOT_IMPLEMENTED = 0x8001
STATUS_INVALID_ADDRESS = 0x8003
STATUS_BAD_ALIGNMENT = 0x8005

MONO8 = 0x01080001

# Bootstrap registers.
REG_VERSION = 0x0000
REG_DEVICE_MODE = 0x0004
REG_MAC_HIGH = 0x0008
REG_MAC_LOW = 0x000C
REG_NET_CAPABILITY = 0x0010
REG_NET_CONFIG = 0x0014
REG_CURRENT_IP = 0x0024
REG_CURRENT_MASK = 0x0034
REG_CURRENT_GATEWAY = 0x0044
REG_MANUFACTURER = 0x0048
REG_MODEL = 0x0068
REG_DEVICE_VERSION = 0x0088
REG_MANUFACTURER_INFO = 0x00A8
REG_SERIAL = 0x00D8
REG_USER_NAME = 0x00E8
REG_FIRST_URL = 0x0200
REG_SECOND_URL = 0x0400
REG_INTERFACES = 0x0600
REG_MESSAGE_CHANNELS = 0x0900
REG_STREAM_CHANNELS = 0x0904
REG_GVSP_CAPABILITY = 0x092C
REG_MESSAGE_CAPABILITY = 0x0930
REG_GVCP_CAPABILITY = 0x0934
REG_HEARTBEAT = 0x0938
REG_TICK_HIGH = 0x093C
REG_TICK_LOW = 0x0940
REG_PENDING_TIMEOUT = 0x0958
REG_GVSP_CONFIG = 0x0960
REG_CCP = 0x0A00
REG_SCP0 = 0x0D00
REG_SCPS0 = 0x0D04
REG_SCPD0 = 0x0D08
REG_SCDA0 = 0x0D18
REG_SCSP0 = 0x0D1C
REG_SCCFG0 = 0x0D24

# The feature registers of the built-in description.
REG_WIDTH = 0x10000
REG_HEIGHT = 0x10004
REG_PIXEL_FORMAT = 0x10008
REG_PAYLOAD_SIZE = 0x1000C
REG_ACQ_MODE = 0x10010
REG_ACQ_START = 0x10014
REG_ACQ_STOP = 0x10018
REG_TL_LOCKED = 0x1001C
XML_BASE = 0x100000

# GVCP capability bits (bit 0 is the most significant).
CAP_USER_NAME = 1 << 31
CAP_SERIAL = 1 << 30
CAP_PENDING_ACK = 1 << 5
CAP_WRITEMEM = 1 << 1

COMMAND_NAMES = {READREG_CMD: "readreg", WRITEREG_CMD: "writereg", READMEM_CMD: "readmem", WRITEMEM_CMD: "writemem"}


def _int_reg(name, address, access="RW"):
    return (f'  <IntReg Name="{name}"><Address>0x{address:X}</Address><Length>4</Length><AccessMode>{access}'
            f'</AccessMode><pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>\n')


def _string_reg(name, address, length):
    return (f'  <StringReg Name="{name}" NameSpace="Standard"><Address>0x{address:X}</Address><Length>{length}'
            f'</Length><AccessMode>RO</AccessMode><pPort>Device</pPort></StringReg>\n')


def builtin_description(model, vendor, max_width=65535, max_height=65535):
    """A small GenICam description with the features a host opens and grabs with."""
    x = ['<?xml version="1.0" encoding="utf-8"?>\n'
         f'<RegisterDescription ModelName="{model}" VendorName="{vendor}" StandardNameSpace="GEV" '
         'SchemaMajorVersion="1" SchemaMinorVersion="1" SchemaSubMinorVersion="0" MajorVersion="1" '
         'MinorVersion="0" SubMinorVersion="0" ToolTip="Hostile test device" '
         'ProductGuid="3C2F6F2B-7E1D-4C61-9C1A-6F1F0E2B9A01" VersionGuid="3C2F6F2B-7E1D-4C61-9C1A-6F1F0E2B9A02" '
         'xmlns="http://www.genicam.org/GenApi/Version_1_1">\n',
         '  <Category Name="Root" NameSpace="Standard"><pFeature>DeviceControl</pFeature>'
         '<pFeature>ImageFormatControl</pFeature><pFeature>AcquisitionControl</pFeature>'
         '<pFeature>TransportLayerControl</pFeature></Category>\n',
         '  <Category Name="DeviceControl" NameSpace="Standard"><pFeature>DeviceVendorName</pFeature>'
         '<pFeature>DeviceModelName</pFeature><pFeature>DeviceVersion</pFeature>'
         '<pFeature>DeviceSerialNumber</pFeature><pFeature>DeviceUserID</pFeature></Category>\n',
         '  <Category Name="ImageFormatControl" NameSpace="Standard"><pFeature>Width</pFeature>'
         '<pFeature>Height</pFeature><pFeature>PixelFormat</pFeature><pFeature>PayloadSize</pFeature></Category>\n',
         '  <Category Name="AcquisitionControl" NameSpace="Standard"><pFeature>AcquisitionMode</pFeature>'
         '<pFeature>AcquisitionStart</pFeature><pFeature>AcquisitionStop</pFeature></Category>\n',
         '  <Category Name="TransportLayerControl" NameSpace="Standard"><pFeature>GevSCPSPacketSize</pFeature>'
         '<pFeature>GevSCPD</pFeature><pFeature>TLParamsLocked</pFeature></Category>\n',
         _string_reg("DeviceVendorName", REG_MANUFACTURER, 32),
         _string_reg("DeviceModelName", REG_MODEL, 32),
         _string_reg("DeviceVersion", REG_DEVICE_VERSION, 32),
         _string_reg("DeviceSerialNumber", REG_SERIAL, 16),
         _string_reg("DeviceUserID", REG_USER_NAME, 16),
         f'  <Integer Name="Width" NameSpace="Standard"><pValue>WidthReg</pValue><Min>1</Min><Max>{max_width}</Max>'
         '<Inc>1</Inc></Integer>\n',
         _int_reg("WidthReg", REG_WIDTH),
         f'  <Integer Name="Height" NameSpace="Standard"><pValue>HeightReg</pValue><Min>1</Min>'
         f'<Max>{max_height}</Max><Inc>1</Inc></Integer>\n',
         _int_reg("HeightReg", REG_HEIGHT),
         '  <Enumeration Name="PixelFormat" NameSpace="Standard"><EnumEntry Name="Mono8" NameSpace="Standard">'
         f'<Value>{MONO8}</Value></EnumEntry><pValue>PixelFormatReg</pValue></Enumeration>\n',
         _int_reg("PixelFormatReg", REG_PIXEL_FORMAT),
         '  <Integer Name="PayloadSize" NameSpace="Standard"><pValue>PayloadSizeReg</pValue></Integer>\n',
         _int_reg("PayloadSizeReg", REG_PAYLOAD_SIZE, "RO"),
         '  <Enumeration Name="AcquisitionMode" NameSpace="Standard"><EnumEntry Name="Continuous" '
         'NameSpace="Standard"><Value>2</Value></EnumEntry><pValue>AcquisitionModeReg</pValue></Enumeration>\n',
         _int_reg("AcquisitionModeReg", REG_ACQ_MODE),
         '  <Command Name="AcquisitionStart" NameSpace="Standard"><pValue>AcquisitionStartReg</pValue>'
         '<CommandValue>1</CommandValue></Command>\n',
         _int_reg("AcquisitionStartReg", REG_ACQ_START, "WO"),
         '  <Command Name="AcquisitionStop" NameSpace="Standard"><pValue>AcquisitionStopReg</pValue>'
         '<CommandValue>1</CommandValue></Command>\n',
         _int_reg("AcquisitionStopReg", REG_ACQ_STOP, "WO"),
         '  <Integer Name="TLParamsLocked" NameSpace="Standard"><pValue>TLParamsLockedReg</pValue><Min>0</Min>'
         '<Max>1</Max></Integer>\n',
         _int_reg("TLParamsLockedReg", REG_TL_LOCKED),
         '  <Integer Name="GevSCPSPacketSize" NameSpace="Standard"><pValue>GevSCPSPacketSizeReg</pValue>'
         '<Min>576</Min><Max>9000</Max><Inc>4</Inc></Integer>\n',
         '  <MaskedIntReg Name="GevSCPSPacketSizeReg"><Address>0xD04</Address><Length>4</Length><AccessMode>RW'
         '</AccessMode><pPort>Device</pPort><LSB>31</LSB><MSB>16</MSB><Sign>Unsigned</Sign>'
         '<Endianess>BigEndian</Endianess></MaskedIntReg>\n',
         '  <Integer Name="GevSCPD" NameSpace="Standard"><pValue>GevSCPDReg</pValue><Min>0</Min>'
         '<Max>100000</Max></Integer>\n',
         _int_reg("GevSCPDReg", REG_SCPD0),
         '  <Port Name="Device" NameSpace="Standard"/>\n',
         '</RegisterDescription>\n']
    return "".join(x).encode()


def gvsp_header(extended, block_id, packet_format, packet_id, resent=False):
    """The GVSP header: 20 bytes with a 64-bit block id (extended), else 8 bytes with a 16-bit one."""
    if extended:
        return struct.pack("!HHBBHQI", 0, 0x0001 if resent else 0, 0x80 | packet_format, 0, 0, block_id, packet_id)
    return struct.pack("!HHI", 0x0100 if resent else 0, block_id & 0xFFFF,
                       packet_format << 24 | (packet_id & 0xFFFFFF))


def gvsp_leader(width, height, timestamp):
    """The payload of an image leader announcing a width x height Mono8 image."""
    return struct.pack("!HHQIIIIIHH", 0, 0x0001, timestamp, MONO8, width, height, 0, 0, 0, 0)


def gvsp_trailer(height):
    return struct.pack("!HHI", 0, 0x0001, height)


def _parse_size(text):
    w, h = text.lower().split("x")
    return int(w), int(h)


class HostileDevice:
    """The device; start() binds and serves on threads of its own, stop() ends them."""

    def __init__(self, ip="127.0.0.1", mac="02:00:00:00:00:01", serial="HGEV0001", user_name="",
                 vendor="HostileGev", model="HG-1", width=64, height=48, fps=50.0, frames=0, block_id=16,
                 claim=None, claim_every=1, own_claim=None, xml=None, xml_form="zip", url_size=None,
                 command_delay_ms=0, pending_ack_ms=0, delay_only=None, delay_when_controlled=False, log=None,
                 out=None):
        self.ip = ip
        self.width, self.height = width, height
        self.fps = fps
        self.frames_limit = frames
        self.block_id_bits = block_id
        self.claim = claim
        self.claim_every = max(1, claim_every)
        self.own_claim = own_claim
        self.command_delay = command_delay_ms / 1000.0
        self.pending_ack_ms = pending_ack_ms
        self.delay_only = set(delay_only) if delay_only else None
        self.delay_when_controlled = delay_when_controlled
        self.out = out or sys.stdout
        self.log_file = open(log, "a", buffering=1) if log else None
        self.frames_sent = 0
        self.claims_sent = 0
        self._lock = threading.Lock()
        self._stop = threading.Event()
        self._acquiring = threading.Event()
        self._threads = []
        self._regs = {}
        self._memory = {}

        description = open(xml, "rb").read() if xml else builtin_description(model, vendor)
        if xml_form == "zip":
            buffer = io.BytesIO()
            with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
                archive.writestr("hostile.xml", description)
            served, name = buffer.getvalue(), "hostile.zip"
        else:
            served, name = description, "hostile.xml"
        self._description = served
        claimed = url_size if url_size is not None else len(served)
        url = f"Local:{name};{XML_BASE:x};{claimed:x}".encode()

        octets = [int(b, 16) for b in mac.split(":")]
        address = struct.unpack("!I", socket.inet_aton(ip))[0]
        set_reg = self._regs.__setitem__
        set_reg(REG_VERSION, 0x00020000)
        set_reg(REG_DEVICE_MODE, 0x80000001)
        set_reg(REG_MAC_HIGH, octets[0] << 8 | octets[1])
        set_reg(REG_MAC_LOW, struct.unpack("!I", bytes(octets[2:]))[0])
        set_reg(REG_NET_CAPABILITY, 0x7)
        set_reg(REG_NET_CONFIG, 0x5)
        set_reg(REG_CURRENT_IP, address)
        set_reg(REG_CURRENT_MASK, 0xFF000000)
        set_reg(REG_CURRENT_GATEWAY, 0)
        self._set_text(REG_MANUFACTURER, 32, vendor)
        self._set_text(REG_MODEL, 32, model)
        self._set_text(REG_DEVICE_VERSION, 32, "1.0.0")
        self._set_text(REG_MANUFACTURER_INFO, 48, "")
        self._set_text(REG_SERIAL, 16, serial)
        self._set_text(REG_USER_NAME, 16, user_name)
        self._set_text(REG_FIRST_URL, 512, url.decode())
        self._set_text(REG_SECOND_URL, 512, "")
        set_reg(REG_INTERFACES, 1)
        set_reg(REG_MESSAGE_CHANNELS, 0)
        set_reg(REG_STREAM_CHANNELS, 1)
        set_reg(REG_GVSP_CAPABILITY, 0x80000000 | 0x40000000)
        set_reg(REG_MESSAGE_CAPABILITY, 0)
        set_reg(REG_GVCP_CAPABILITY, CAP_USER_NAME | CAP_SERIAL | CAP_PENDING_ACK | CAP_WRITEMEM)
        set_reg(REG_HEARTBEAT, 3000)
        set_reg(REG_TICK_HIGH, 0)
        set_reg(REG_TICK_LOW, 1000000000)
        set_reg(REG_PENDING_TIMEOUT, max(1000, pending_ack_ms + 200))
        set_reg(REG_GVSP_CONFIG, 0x40000000 if block_id == 64 else 0)
        set_reg(REG_SCPS0, 1500)
        set_reg(REG_WIDTH, width)
        set_reg(REG_HEIGHT, height)
        set_reg(REG_PIXEL_FORMAT, MONO8)
        set_reg(REG_PAYLOAD_SIZE, width * height)
        set_reg(REG_ACQ_MODE, 2)

    # ---- memory -------------------------------------------------------------------------------------------
    def _set_text(self, address, size, text):
        data = text.encode()[:size]
        data += bytes(size - len(data))
        for i in range(0, size, 4):
            self._regs[address + i] = struct.unpack("!I", data[i:i + 4])[0]

    def _read_bytes(self, address, count):
        out = bytearray()
        for a in range(address, address + count, 4):
            if XML_BASE <= a < XML_BASE + 0x10000000:
                offset = a - XML_BASE
                piece = self._description[offset:offset + 4]
                out += piece + bytes(4 - len(piece))
            else:
                out += struct.pack("!I", self._regs.get(a, 0))
        return bytes(out[:count])

    def _write_reg(self, address, value):
        if address == REG_SCPS0:
            size = max(576, min(value & 0xFFFF, 9000)) & ~3
            self._regs[address] = (value & 0x40000000) | size
            if value & 0x80000000:
                self._send_test_packet()
            return STATUS_SUCCESS
        if address == REG_GVSP_CONFIG:
            self._regs[address] = value & 0x40000000
            return STATUS_SUCCESS
        if address == REG_ACQ_START:
            if value == 1:
                self._acquiring.set()
            return STATUS_SUCCESS
        if address == REG_ACQ_STOP:
            if value == 1:
                self._acquiring.clear()
            return STATUS_SUCCESS
        if address in (REG_WIDTH, REG_HEIGHT):
            self._regs[address] = value
            self.width, self.height = self._regs[REG_WIDTH], self._regs[REG_HEIGHT]
            self._regs[REG_PAYLOAD_SIZE] = self.width * self.height
            return STATUS_SUCCESS
        if address == REG_CCP and value == 0:
            self._acquiring.clear()
        self._regs[address] = value
        return STATUS_SUCCESS

    # ---- control channel ----------------------------------------------------------------------------------
    def _log(self, text):
        if self.log_file:
            self.log_file.write(f"{time.monotonic():.3f} {text}\n")

    def _discovery_ack(self, req_id):
        r = self._read_bytes
        body = bytearray(248)
        body[0:4] = r(REG_VERSION, 4)
        body[4:8] = r(REG_DEVICE_MODE, 4)
        body[8:12] = r(REG_MAC_HIGH, 4)
        body[12:16] = r(REG_MAC_LOW, 4)
        body[16:20] = r(REG_NET_CAPABILITY, 4)
        body[20:24] = r(REG_NET_CONFIG, 4)
        body[36:40] = r(REG_CURRENT_IP, 4)
        body[52:56] = r(REG_CURRENT_MASK, 4)
        body[68:72] = r(REG_CURRENT_GATEWAY, 4)
        body[72:104] = r(REG_MANUFACTURER, 32)
        body[104:136] = r(REG_MODEL, 32)
        body[136:168] = r(REG_DEVICE_VERSION, 32)
        body[168:216] = r(REG_MANUFACTURER_INFO, 48)
        body[216:232] = r(REG_SERIAL, 16)
        body[232:248] = r(REG_USER_NAME, 16)
        return struct.pack("!HHHH", STATUS_SUCCESS, DISCOVERY_ACK, len(body), req_id) + bytes(body)

    def _answer(self, command, payload, req_id):
        """The acknowledge of one command, or None for a command without one."""
        if command == READREG_CMD:
            if len(payload) % 4 or not payload:
                return struct.pack("!HHHH", STATUS_BAD_ALIGNMENT, READREG_ACK, 0, req_id)
            values = b""
            for i in range(0, len(payload), 4):
                (address,) = struct.unpack("!I", payload[i:i + 4])
                values += self._read_bytes(address, 4)
            return struct.pack("!HHHH", STATUS_SUCCESS, READREG_ACK, len(values), req_id) + values
        if command == WRITEREG_CMD:
            written = 0
            status = STATUS_SUCCESS
            for i in range(0, len(payload) - 7, 8):
                address, value = struct.unpack("!II", payload[i:i + 8])
                status = self._write_reg(address, value)
                if status != STATUS_SUCCESS:
                    break
                written += 1
            return struct.pack("!HHHHHH", status, WRITEREG_ACK, 4, req_id, 0, written)
        if command == READMEM_CMD:
            if len(payload) < 8:
                return struct.pack("!HHHH", STATUS_BAD_ALIGNMENT, READMEM_ACK, 0, req_id)
            address, _, count = struct.unpack("!IHH", payload[:8])
            data = struct.pack("!I", address) + self._read_bytes(address, count)
            return struct.pack("!HHHH", STATUS_SUCCESS, READMEM_ACK, len(data), req_id) + data
        if command == WRITEMEM_CMD:
            if len(payload) < 4:
                return struct.pack("!HHHH", STATUS_BAD_ALIGNMENT, WRITEMEM_ACK, 0, req_id)
            (address,) = struct.unpack("!I", payload[:4])
            data = payload[4:]
            for i in range(0, len(data) - 3, 4):
                self._write_reg(address + i, struct.unpack("!I", data[i:i + 4])[0])
            return struct.pack("!HHHHHH", STATUS_SUCCESS, WRITEMEM_ACK, 4, req_id, 0, len(data))
        if command == FORCEIP_CMD:
            return struct.pack("!HHHH", STATUS_SUCCESS, FORCEIP_ACK, 0, req_id)
        if command == PACKETRESEND_CMD:
            return None
        return struct.pack("!HHHH", STATUS_NOT_IMPLEMENTED, command + 1, 0, req_id)

    @staticmethod
    def _addresses(command, payload):
        """The addresses a read or write names, as the log shows them."""
        if command == READREG_CMD:
            addresses = struct.unpack(f"!{len(payload) // 4}I", payload[:len(payload) // 4 * 4])
        elif command == WRITEREG_CMD:
            addresses = struct.unpack(f"!{len(payload) // 8}Q", payload[:len(payload) // 8 * 8])
            addresses = [a >> 32 for a in addresses]
        elif command in (READMEM_CMD, WRITEMEM_CMD) and len(payload) >= 4:
            addresses = struct.unpack("!I", payload[:4])
        else:
            return ""
        return " address " + ",".join(f"0x{a:x}" for a in addresses)

    def _delayed(self, command):
        if self.command_delay <= 0 and self.pending_ack_ms <= 0:
            return False
        if self.delay_when_controlled and not self._regs.get(REG_CCP, 0):
            return False
        return self.delay_only is None or COMMAND_NAMES.get(command) in self.delay_only

    def _serve_control(self, sock):
        # One command is served at a time, as a device does: while an answer is held back, later commands wait
        # their turn, but discovery is still answered (a busy device stays visible on the network).
        held = None  # (due time, ack, peer)
        waiting = []
        while not self._stop.is_set():
            if held is not None and time.monotonic() >= held[0]:
                sock.sendto(held[1], held[2])
                held = None
            if held is None and waiting:
                data, peer = waiting.pop(0)
            else:
                timeout = 0.1 if held is None else max(0.0, min(0.1, held[0] - time.monotonic()))
                ready, _, _ = select.select([sock], [], [], timeout)
                if not ready:
                    continue
                try:
                    data, peer = sock.recvfrom(2048)
                except OSError:
                    continue
            if len(data) < 8 or data[0] != 0x42:
                continue
            flags, command, length, req_id = data[1], *struct.unpack("!HHH", data[2:8])
            payload = data[8:8 + length]
            if command == DISCOVERY_CMD:
                self._log("discovery")
                sock.sendto(self._discovery_ack(req_id), peer)
                continue
            if held is not None:
                waiting.append((data, peer))
                continue
            with self._lock:
                ack = self._answer(command, payload, req_id)
            self._log(f"command 0x{command:04x} id {req_id}{self._addresses(command, payload)}")
            if ack is None or not (flags & 0x01):
                continue
            if self._delayed(command):
                if self.pending_ack_ms > 0:
                    sock.sendto(struct.pack("!HHHHHH", STATUS_SUCCESS, PENDING_ACK, 4, req_id, 0,
                                            min(self.pending_ack_ms, 0xFFFF)), peer)
                delay = self.command_delay if self.command_delay > 0 else self.pending_ack_ms / 1000.0
                held = (time.monotonic() + delay, ack, peer)
                continue
            sock.sendto(ack, peer)

    # ---- stream channel -----------------------------------------------------------------------------------
    def _send_test_packet(self):
        destination, port = self._regs.get(REG_SCDA0, 0), self._regs.get(REG_SCP0, 0) & 0xFFFF
        size = self._regs[REG_SCPS0] & 0xFFFF
        if not destination or not port or size <= 36:
            return
        packet = bytearray(size - 28)
        r = 0xFFFF
        for i in range(8, len(packet)):
            packet[i] = r & 0xFF
            out = r & 1
            r >>= 1
            if out:
                r ^= 0x8016
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.bind((self.ip, 0))
            s.sendto(bytes(packet), (socket.inet_ntoa(struct.pack("!I", destination)), port))

    def _stream(self):
        stream = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        stream.bind((self.ip, 0))
        hostile = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        hostile.bind((self.ip, 0))
        block = 0
        sent_in_run = 0
        last_report = time.monotonic()
        while not self._stop.is_set():
            if not self._acquiring.wait(0.1):
                sent_in_run = 0
                continue
            if self.frames_limit and sent_in_run >= self.frames_limit:
                time.sleep(0.05)
                continue
            with self._lock:
                destination = self._regs.get(REG_SCDA0, 0)
                port = self._regs.get(REG_SCP0, 0) & 0xFFFF
                packet_size = self._regs[REG_SCPS0] & 0xFFFF
                extended = bool(self._regs.get(REG_GVSP_CONFIG, 0) & 0x40000000) or self.block_id_bits == 64
                width, height = self.width, self.height
            if not destination or not port:
                time.sleep(0.02)
                continue
            target = (socket.inet_ntoa(struct.pack("!I", destination)), port)
            block += 1
            if not extended and block & 0xFFFF == 0:
                block += 1
            timestamp = int(time.monotonic() * 1e9)
            number = self.frames_sent + 1
            if self.claim and number % self.claim_every == 0:
                hostile.sendto(gvsp_header(extended, block, 1, 0) + gvsp_leader(*self.claim, timestamp), target)
                self.claims_sent += 1
            own = self.own_claim or (width, height)
            stream.sendto(gvsp_header(extended, block, 1, 0) + gvsp_leader(own[0], own[1], timestamp), target)
            # Each image shows its frame number: the first byte of every row, and a ramp after it.
            image = bytearray(width * height)
            for y in range(height):
                row = y * width
                image[row:row + width] = bytes((number + x + y) & 0xFF for x in range(width))
            payload_size = packet_size - 28 - (20 if extended else 8)
            packet_id = 1
            for offset in range(0, len(image), payload_size):
                stream.sendto(gvsp_header(extended, block, 3, packet_id) + image[offset:offset + payload_size],
                              target)
                packet_id += 1
            stream.sendto(gvsp_header(extended, block, 2, packet_id) + gvsp_trailer(own[1]),
                          target)
            self.frames_sent += 1
            sent_in_run += 1
            self._log(f"frame {number} block {block}")
            now = time.monotonic()
            if now - last_report >= 1.0:
                last_report = now
                self._report()
            time.sleep(1.0 / self.fps)
        stream.close()
        hostile.close()

    def _report(self):
        self.out.write(f"sent {self.frames_sent} claimed {self.claims_sent}\n")
        self.out.flush()

    # ---- life ---------------------------------------------------------------------------------------------
    def start(self):
        control = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        control.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        control.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        # Discovery comes as a broadcast: the wildcard address hears it, the answers leave from the device's own.
        control.bind(("", GVCP_PORT) if self.ip.startswith("127.") else (self.ip, GVCP_PORT))
        self._control = control
        for target in (lambda: self._serve_control(control), self._stream):
            thread = threading.Thread(target=target, daemon=True)
            thread.start()
            self._threads.append(thread)
        self.out.write(f"ready {self.ip}\n")
        self.out.flush()

    def stop(self):
        self._stop.set()
        for thread in self._threads:
            thread.join()
        self._control.close()
        self._report()


class StrayDatagrams:
    """GVSP datagrams that the device never sent, from the device's address (a socket of its own, so from another
    source port than its stream) to a host's stream port: what a hostile or confused sender on the reader's network
    does. Each command of the injector's language (see the module text) becomes a burst of datagrams."""

    DATA_BYTES = 16

    def __init__(self, target, ip="127.0.0.1"):
        self.target = target
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind((ip, 0))

    @staticmethod
    def _blocks(text):
        first, _, last = text.partition("..")
        first = int(first, 0)
        last = int(last, 0) if last else first
        if last < first or last - first >= 100000:
            raise ValueError("a block range runs upwards and holds at most 100000 blocks")
        return range(first, last + 1)

    def datagrams(self, words):
        """The datagrams of one command (a list of words), or ValueError."""
        if len(words) < 3 or words[1] not in ("16", "64"):
            raise ValueError("expected: KIND 16|64 BLOCKS ...")
        kind, extended, blocks = words[0], words[1] == "64", self._blocks(words[2])
        args = words[3:]
        out = []
        for block in blocks:
            if kind == "leader" and len(args) == 1:
                width, height = _parse_size(args[0])
                out.append(gvsp_header(extended, block, 1, 0) + gvsp_leader(width, height, 0))
            elif kind in ("data", "resent") and len(args) == 2:
                first, last = int(args[0], 0), int(args[1], 0)
                for packet in range(first, last + 1):
                    out.append(gvsp_header(extended, block, 3, packet, resent=kind == "resent") +
                               bytes([block & 0xFF]) * self.DATA_BYTES)
            elif kind == "trailer" and len(args) == 1:
                out.append(gvsp_header(extended, block, 2, int(args[0], 0)) + gvsp_trailer(0))
            else:
                raise ValueError(f"unknown command or arguments: {' '.join(words)}")
        return out

    def serve(self, lines, out):
        """Runs the commands of `lines` (an iterable of texts) until it ends, answering each on `out`."""
        for number, line in enumerate(lines, 1):
            words = line.split()
            try:
                datagrams = self.datagrams(words)
            except ValueError as error:
                out.write(f"refused {number} {error}\n")
                out.flush()
                continue
            for datagram in datagrams:
                self.socket.sendto(datagram, self.target)
            out.write(f"injected {number} {len(datagrams)}\n")
            out.flush()


def _parse_target(text):
    host, _, port = text.rpartition(":")
    return host, int(port)


def main(argv=None):
    parser = argparse.ArgumentParser(description="A hostile GigE Vision device for tests (see the module text).")
    parser.add_argument("--ip", default="127.0.0.1")
    parser.add_argument("--mac", default="02:00:00:00:00:01")
    parser.add_argument("--serial", default="HGEV0001")
    parser.add_argument("--user-name", default="")
    parser.add_argument("--vendor", default="HostileGev")
    parser.add_argument("--model", default="HG-1")
    parser.add_argument("--width", type=int, default=64)
    parser.add_argument("--height", type=int, default=48)
    parser.add_argument("--fps", type=float, default=50.0)
    parser.add_argument("--frames", type=int, default=0)
    parser.add_argument("--block-id", type=int, choices=(16, 64), default=16)
    parser.add_argument("--claim", type=_parse_size)
    parser.add_argument("--claim-every", type=int, default=1)
    parser.add_argument("--own-claim", type=_parse_size)
    parser.add_argument("--xml")
    parser.add_argument("--xml-form", choices=("zip", "plain"), default="zip")
    parser.add_argument("--url-size", type=int)
    parser.add_argument("--command-delay-ms", type=int, default=0)
    parser.add_argument("--pending-ack-ms", type=int, default=0)
    parser.add_argument("--delay-only", type=lambda t: [c.strip() for c in t.split(",") if c.strip()])
    parser.add_argument("--delay-when-controlled", action="store_true")
    parser.add_argument("--log")
    parser.add_argument("--stdin-quits", action="store_true", help="end when standard input closes")
    parser.add_argument("--inject", type=_parse_target, help="HOST:PORT: send stray datagrams there (no device)")
    args = vars(parser.parse_args(argv))
    stdin_quits = args.pop("stdin_quits")
    target = args.pop("inject")
    if target:
        injector = StrayDatagrams(target, args["ip"])
        print(f"ready {args['ip']}", flush=True)
        injector.serve(sys.stdin, sys.stdout)
        return 0
    device = HostileDevice(**args)
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    device.start()
    if stdin_quits:
        threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    while not done.wait(0.2):
        pass
    device.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
