// SPDX-License-Identifier: MIT
// Writes a Jet 4 file with one table per TABLE line of a typed text dump, for
// test catalogues that need column types beyond numbers and texts.
// Dump format, UTF-8, one record a line, fields separated by tabs:
//   TABLE <name>
//   COLS  <type>:<name> ...   type: BYTE INT LONG SINGLE DOUBLE MONEY BOOLEAN DATE NUMERIC
//                             TEXT MEMO (compressed Unicode) TEXTU MEMOU (plain UTF-16) BINARY OLE GUID
//   ROW   <cell> ...          \N is an empty cell; text escapes \t \n \\ ; DOUBLE/SINGLE may be hex
//                             floats; DATE is yyyy-MM-ddTHH:mm:ss; BINARY and OLE are hex digits
// usage: java -cp jackcess.jar:commons-lang3.jar:commons-logging.jar:. TypedJetWriter DUMP OUT.mdb
import com.healthmarketscience.jackcess.*;
import java.io.*;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.nio.file.*;
import java.time.LocalDateTime;
import java.util.*;

public class TypedJetWriter {
    static String unescape(String s) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '\\' && i + 1 < s.length()) {
                char d = s.charAt(++i);
                b.append(d == 't' ? '\t' : d == 'n' ? '\n' : d == 'r' ? '\r' : d);
            } else b.append(c);
        }
        return b.toString();
    }

    static byte[] hex(String s) {
        byte[] out = new byte[s.length() / 2];
        for (int i = 0; i < out.length; i++)
            out[i] = (byte) Integer.parseInt(s.substring(2 * i, 2 * i + 2), 16);
        return out;
    }

    static DataType typeOf(String ty) {
        switch (ty) {
        case "BYTE": return DataType.BYTE;
        case "INT": return DataType.INT;
        case "LONG": return DataType.LONG;
        case "SINGLE": return DataType.FLOAT;
        case "DOUBLE": return DataType.DOUBLE;
        case "MONEY": return DataType.MONEY;
        case "BOOLEAN": return DataType.BOOLEAN;
        case "DATE": return DataType.SHORT_DATE_TIME;
        case "NUMERIC": return DataType.NUMERIC;
        case "TEXT": case "TEXTU": return DataType.TEXT;
        case "MEMO": case "MEMOU": return DataType.MEMO;
        case "BINARY": return DataType.BINARY;
        case "OLE": return DataType.OLE;
        case "GUID": return DataType.GUID;
        default: throw new IllegalArgumentException("unknown column type " + ty);
        }
    }

    static Object cell(String ty, String c) {
        switch (ty) {
        case "BYTE": return Byte.valueOf((byte) Integer.parseInt(c));
        case "INT": return Short.valueOf(c);
        case "LONG": return Integer.valueOf(c);
        case "SINGLE": return Float.valueOf(c);
        case "DOUBLE": return Double.valueOf(c);
        case "MONEY": case "NUMERIC": return new BigDecimal(c);
        case "BOOLEAN": return Boolean.valueOf(c.equals("1") || c.equalsIgnoreCase("true"));
        case "DATE": return java.sql.Timestamp.valueOf(LocalDateTime.parse(c));
        case "BINARY": case "OLE": return hex(c);
        default: return unescape(c);
        }
    }

    public static void main(String[] a) throws Exception {
        List<String> lines = Files.readAllLines(Paths.get(a[0]), StandardCharsets.UTF_8);
        File out = new File(a[1]);
        out.delete();
        try (Database db = DatabaseBuilder.create(Database.FileFormat.V2000, out)) {
            String name = null;
            List<String> types = null;
            Table t = null;
            for (String line : lines) {
                if (line.isEmpty()) continue;
                String[] f = line.split("\t", -1);
                switch (f[0]) {
                case "TABLE": name = f[1]; break;
                case "COLS": {
                    TableBuilder tb = new TableBuilder(name);
                    types = new ArrayList<>();
                    for (int i = 1; i < f.length; i++) {
                        int k = f[i].indexOf(':');
                        String ty = f[i].substring(0, k), cn = f[i].substring(k + 1);
                        types.add(ty);
                        DataType dt = typeOf(ty);
                        ColumnBuilder cb = new ColumnBuilder(cn, dt);
                        if (dt == DataType.TEXT) cb.setLengthInUnits(255);
                        if (dt == DataType.BINARY) cb.setLength(255);
                        if (dt == DataType.NUMERIC) { cb.setPrecision(18); cb.setScale(4); }
                        if (dt == DataType.TEXT || dt == DataType.MEMO) cb.setCompressedUnicode(!ty.endsWith("U"));
                        tb.addColumn(cb);
                    }
                    t = tb.toTable(db);
                    break;
                }
                case "ROW": {
                    Object[] row = new Object[types.size()];
                    for (int i = 0; i < row.length; i++) {
                        String c = f[i + 1];
                        row[i] = c.equals("\\N") ? null : cell(types.get(i), c);
                    }
                    t.addRow(row);
                    break;
                }
                default: throw new IOException("bad dump line: " + line);
                }
            }
        }
    }
}
