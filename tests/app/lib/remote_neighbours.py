"""Other devices on the venue's network, as the remote's end-to-end test plays them: plain sockets
from source addresses of their own (all of 127.0.0.0/8 is this machine, so 127.0.0.2, 127.0.0.3...
stand for other devices even while the player listens on loopback only)."""
import json
import socket


def connect(port, source="127.0.0.1", receive_buffer=0, max_segment=0):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if receive_buffer:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    if max_segment:
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_MAXSEG, max_segment)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def http(port, method, path, body=None, source="127.0.0.1", host=None, headers=()):
    """One request as a browser sends it; (status, head, body) of the answer."""
    payload = json.dumps(body).encode() if body is not None else b""
    lines = [f"{method} {path} HTTP/1.1", f"Host: {host or f'127.0.0.1:{port}'}", "Connection: close", *headers]
    if method == "POST":
        lines += ["Content-Type: application/json", f"Content-Length: {len(payload)}"]
    with connect(port, source) as s:
        s.settimeout(10)
        s.sendall(("\r\n".join(lines) + "\r\n\r\n").encode() + payload)
        answer = b""
        while chunk := s.recv(65536):
            answer += chunk
    head, _, rest = answer.partition(b"\r\n\r\n")
    status = int(head.split(b" ", 2)[1]) if head else 0
    return status, head.decode("latin-1"), rest


def session_cookie(head):
    for line in head.split("\r\n"):
        if line.lower().startswith("set-cookie: "):
            return line[12:].split(";", 1)[0]
    return ""


def silent_connections(port, count, first_device=2, devices=12):
    """Connections from several devices that never send a request."""
    return [connect(port, f"127.0.0.{first_device + i % devices}") for i in range(count)]


def page_that_stops_reading(port, cookie, source):
    """A page's WebSocket that, once open, reads nothing more: a phone gone from the Wi-Fi. Its
    buffers are small, as over Wi-Fi, so that the player's writes to it block after kilobytes."""
    s = connect(port, source, receive_buffer=2048, max_segment=1460)
    s.sendall((f"GET /ws HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nOrigin: http://127.0.0.1:{port}\r\n"
               f"Cookie: {cookie}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
    head = b""
    while b"\r\n\r\n" not in head:
        byte = s.recv(1)
        if not byte:
            break
        head += byte
    return s, head.startswith(b"HTTP/1.1 101")
