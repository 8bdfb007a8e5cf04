"""D-Bus values as JSON, for the stand-in services' records."""
import dbus


def plain(value):
    """D-Bus values as JSON."""
    if isinstance(value, (dbus.Boolean, bool)):
        return bool(value)
    if isinstance(value, (str, dbus.String, dbus.ObjectPath)):
        return str(value)
    if isinstance(value, (int, dbus.Byte, dbus.UInt32, dbus.Int32, dbus.UInt64, dbus.Int64)):
        return int(value)
    if isinstance(value, (list, tuple, dbus.Array, dbus.Struct)):
        return [plain(v) for v in value]
    if isinstance(value, (dict, dbus.Dictionary)):
        return {str(k): plain(v) for k, v in value.items()}
    return str(value)
