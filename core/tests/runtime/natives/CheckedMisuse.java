package torvtest.natives;

/**
 * The misuses of the checked interface, one per name; each must end the
 * process with its fatal message before make returns.
 */
final class CheckedMisuse {
    static void make(String name) {
        CheckedServicesTests.Holder h = new CheckedServicesTests.Holder();
        int count = CheckedServicesTests.fieldId(h, "count", "I", 0);
        int nameField = CheckedServicesTests.fieldId(h, "name", "Ljava/lang/String;", 0);
        if (name.equals("null-object")) {
            CheckedServicesTests.verify(null, 'O');
        } else if (name.equals("invalid-object")) {
            CheckedServicesTests.verifyAddress(CheckedServicesTests.invalidObject(), 'o');
        } else if (name.equals("misaligned-object")) {
            CheckedServicesTests.verifyAddress(CheckedServicesTests.invalidObject() + 2, 'O');
        } else if (name.equals("not-string")) {
            CheckedServicesTests.verify(new Object(), 'S');
        } else if (name.equals("not-class")) {
            CheckedServicesTests.verify("x", 'c');
        } else if (name.equals("not-array")) {
            CheckedServicesTests.verify("x", 'A');
        } else if (name.equals("null-field-id")) {
            CheckedServicesTests.fieldWord(h, 0, CheckedServicesTests.T_INT, null);
        } else if (name.equals("field-object-type")) {
            CheckedServicesTests.setField(h, nameField, CheckedServicesTests.T_REFERENCE, new Object());
        } else if (name.equals("field-primitive-type")) {
            CheckedServicesTests.fieldWord(h, count, CheckedServicesTests.T_LONG, null);
        } else if (name.equals("primitive-as-object-field")) {
            CheckedServicesTests.fieldWord(h, nameField, CheckedServicesTests.T_INT, null);
        } else if (name.equals("string-range")) {
            CheckedServicesTests.stringRegion("abc", 2, 2, new char[4]);
        } else if (name.equals("array-index")) {
            CheckedServicesTests.elementWord(new int[2], 2, CheckedServicesTests.T_INT, null);
        } else if (name.equals("primitive-in-object-array")) {
            CheckedServicesTests.elementWord(new String[1], 0, CheckedServicesTests.T_INT, null);
        } else if (name.equals("element-object-type")) {
            CheckedServicesTests.setElement(new String[1], 0, CheckedServicesTests.T_REFERENCE, new Object());
        } else if (name.equals("element-component")) {
            CheckedServicesTests.elementWord(new int[1], 0, CheckedServicesTests.T_CHAR, null);
        } else if (name.equals("raw-object-array")) {
            CheckedServicesTests.copyRegion(new Object[1], 0, 4, new byte[4], 0);
        } else if (name.equals("array-range")) {
            CheckedServicesTests.copyRegion(new int[2], 4, 8, new byte[8], 0);
        } else if (name.equals("switch-in-frame")) {
            CheckedServicesTests.switchInFrame();
        } else if (name.equals("throw-new-unframed")) {
            CheckedServicesTests.throwNewUnframed();
        } else if (name.equals("fatal-error")) {
            CheckedServicesTests.fatalError("native gave up");
        }
    }

    private CheckedMisuse() {
    }
}
