#!/usr/bin/env python3
"""Writes Type.wav, the client's default alert sound: two soft bell tones, 16-bit mono."""
import math
import struct
import sys
import wave

RATE = 22050


def tone(freq, seconds, volume):
    frames = []
    for i in range(int(RATE * seconds)):
        t = i / RATE
        envelope = math.exp(-6.0 * t) * min(1.0, t * 200)
        sample = volume * envelope * (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t))
        frames.append(int(max(-1.0, min(1.0, sample)) * 32767))
    return frames


samples = tone(1318.5, 0.18, 0.45) + tone(1760.0, 0.45, 0.45)
target = sys.argv[1] if len(sys.argv) > 1 else "Type.wav"
with wave.open(target, "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(RATE)
    out.writeframes(struct.pack("<%dh" % len(samples), *samples))
