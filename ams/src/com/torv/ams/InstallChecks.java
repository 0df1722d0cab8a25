package com.torv.ams;

import com.torv.i18n.AmsText;
import com.torv.io.Url;
import com.torv.util.Base64;
import java.io.ByteArrayInputStream;
import java.io.IOException;

/**
 * What the installer decides between the download of the descriptor and
 * the compilation: the parsed descriptor, the installed version an update
 * replaces and the update rules, the source of an update, the protection
 * domain and the certificates, the permissions that need the user's
 * consent, the storage, the merge with the archive's manifest with its
 * profile and configuration, and the push registrations. Each check is one
 * state of the install loop; a question for the user sets the request's
 * pendingException with the state already advanced.
 */
final class InstallChecks {
    private static final int NOTIFY_LIMIT = 256;
    private static final String EXECUTION_ENVIRONMENT = "MIDP.CLDC";
    private static final String SIGNATURE = "MIDlet-Jar-RSA-SHA1";

    private final Installer installer;

    InstallChecks(Installer installer) {
        this.installer = installer;
    }

    private InstallRequest request() {
        return installer.request;
    }

    private void report(int status) {
        installer.reportStatus(status, false);
    }

    /** Reports status, then answers the failure to throw. */
    private InvalidJadException fail(int status, int reason, String extra) {
        report(status);
        return new InvalidJadException(reason, extra);
    }

    /** State 5: the descriptor (or the manifest of an archive alone), the installed version and its rules. */
    void parseDescriptor() throws IOException {
        InstallRequest r = request();
        AppDescriptor a = new AppDescriptor(true);
        r.attributes = a;
        try {
            if (r.jarOnly) {
                a.parseManifest(new ByteArrayInputStream(r.descriptorBytes));
            } else {
                a.parseJad(new ByteArrayInputStream(r.descriptorBytes), r.descriptorCharset);
            }
        } catch (InvalidJadException e) {
            String name = a.get("MIDlet-Name");
            if (name != null) {
                r.suiteName = name;
            }
            int reason = e.getReason();
            report(reason == 13 || reason == 14 || reason == 15 || reason == 80 ? 26 : 6);
            throw e;
        }
        r.suiteName = a.get("MIDlet-Name");
        String vendor = a.get("MIDlet-Vendor");
        String version = a.get("MIDlet-Version");
        checkExecutionEnvironment(a);
        if (r.jarOnly) {
            // An archive alone never passes the manifest state, whose checks apply to it all the same.
            checkPlatform(a);
        }
        RegistryNode installed = SelectorStream.findSuite(vendor, r.suiteName);
        r.previousSuite = installed;
        AppDescriptor previous = null;
        if (installed != null) {
            previous = InstallerRuntime.storedAttributes(installed);
            r.root = installed.root;
        } else {
            r.root = SelectorStream.newRoot();
        }
        if (!r.jarOnly) {
            archiveOfDescriptor(a);
        }
        String installNotify = a.get("MIDlet-Install-Notify");
        if (installNotify != null && installNotify.length() > NOTIFY_LIMIT) {
            throw fail(23, 78, null);
        }
        if (installNotify != null && installNotify.length() > 0) {
            r.cancelNotification = PendingReport.queue(installNotify, null, 1, PendingReport.statusText(2));
        }
        String deleteNotify = a.get("MIDlet-Delete-Notify");
        if (deleteNotify != null && deleteNotify.length() > NOTIFY_LIMIT) {
            throw fail(23, 79, null);
        }
        try {
            AppDescriptor.validateVersion(version);
        } catch (NumberFormatException e) {
            throw fail(22, 16, version);
        }
        if (a.get(SIGNATURE) != null) {
            r.signed = true;
        } else if (previous != null && previous.get(SIGNATURE) != null) {
            throw fail(10, 59, null);
        }
        if (installed != null) {
            InstallerRuntime.markPush(installed.root, true);
        }
        r.state = 6;
        if (installed == null) {
            return;
        }
        r.previousJadUrl = previous.get("MIDlet-Jad-URL");
        r.sameSource = sameSource(previous, a);
        String installedVersion = previous.get("MIDlet-Version");
        int order;
        try {
            order = AppDescriptor.compareVersions(version, installedVersion);
        } catch (NumberFormatException e) {
            throw fail(22, 16, installedVersion);
        }
        if (!r.force) {
            int reason = order < 0 ? 17 : order > 0 ? 32 : 39;
            r.pendingException = new InvalidJadException(reason, installedVersion, version);
        }
    }

    /** The archive's size and location from the descriptor. */
    private void archiveOfDescriptor(AppDescriptor a) throws IOException {
        InstallRequest r = request();
        String size = a.get("MIDlet-Jar-Size");
        if (size == null || size.length() == 0) {
            throw fail(26, 21, ".jad");
        }
        try {
            r.jarSize = Integer.parseInt(size);
        } catch (NumberFormatException e) {
            throw fail(22, 29, "MIDlet-Jar-Size");
        }
        if (r.jarSize < 0) {
            throw fail(22, 29, "MIDlet-Jar-Size");
        }
        String location = a.get("MIDlet-Jar-URL");
        if (location == null || location.length() == 0) {
            throw fail(26, 18, ".jad");
        }
        location = cleanLocation(location);
        a.put("MIDlet-Jar-URL", location);
        installer.download().resolveJarUrl(location);
    }

    /** "%20" off both ends, then every remaining blank written as "%20". */
    static String cleanLocation(String location) {
        String s = location;
        while (s.endsWith("%20")) {
            s = s.substring(0, s.length() - 3);
        }
        while (s.startsWith("%20")) {
            s = s.substring(3);
        }
        StringBuffer b = new StringBuffer(s.length() + 8);
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == ' ') {
                b.append("%20");
            } else {
                b.append(c);
            }
        }
        return b.toString();
    }

    private void checkExecutionEnvironment(AppDescriptor a) throws IOException {
        String environment = a.get("Runtime-Execution-Environment");
        if (environment != null && !environment.equals(EXECUTION_ENVIRONMENT)) {
            throw fail(8, 98, environment);
        }
    }

    /** Same source: equal signatures, or equal descriptor locations, or equal archive locations. */
    private boolean sameSource(AppDescriptor previous, AppDescriptor a) {
        InstallRequest r = request();
        String oldSignature = previous.get(SIGNATURE);
        if (oldSignature != null && oldSignature.equals(a.get(SIGNATURE))) {
            return true;
        }
        String location = r.originalJadUrl != null ? r.originalJadUrl : r.url;
        return sameLocation(previous.get("MIDlet-Jad-URL"), location)
                || sameLocation(previous.get("MIDlet-Jar-URL"), r.jarUrl);
    }

    /** Both present, and equal in scheme, host and path (ignoring case). */
    static boolean sameLocation(String a, String b) {
        if (a == null || b == null) {
            return false;
        }
        try {
            Url x = new Url(a);
            Url y = new Url(b);
            return equalPart(x.scheme, y.scheme) && equalPart(x.host, y.host) && equalPart(x.path, y.path);
        } catch (IllegalArgumentException e) {
            return false;
        }
    }

    private static boolean equalPart(String a, String b) {
        return a == null ? b == null : b != null && a.equalsIgnoreCase(b);
    }

    /** State 7: an update must come from the installed version's domain unless forced. */
    void checkUpdateSource() {
        InstallRequest r = request();
        r.state = 2;
        if (r.previousJadUrl == null) {
            return;
        }
        String location = r.originalJadUrl != null ? r.originalJadUrl : r.url;
        if (!sameDomain(r.previousJadUrl, location) && !r.force) {
            r.pendingException = new InvalidJadException(34, r.previousJadUrl);
        }
    }

    /**
     * Two locations share a source domain when their hosts' domains (the
     * host without its first label) are equal, ignoring case; a host that
     * has no domain (a numeric address, a name without a dot, no host at
     * all) matches only the same host.
     */
    static boolean sameDomain(String previous, String next) {
        Url a;
        Url b;
        try {
            a = new Url(previous);
            b = new Url(next);
        } catch (IllegalArgumentException e) {
            return false;
        }
        if (a.domain != null && b.domain != null) {
            return a.domain.equalsIgnoreCase(b.domain);
        }
        return equalPart(a.host, b.host);
    }

    /** State 8: the suite's domain, and the certificates of a signed descriptor. */
    void protectionDomain() throws IOException {
        InstallRequest r = request();
        if (r.domain == null) {
            String profile = r.attributes.get("MicroEdition-Profile");
            r.domain = profile != null && profile.indexOf("MIDP-1.0") >= 0 ? "midp1" : "untrusted";
            r.domain = InstallerRuntime.domainOverride(r.domain);
            if (r.attributes.get(SIGNATURE) != null) {
                try {
                    verifyCertificates();
                } catch (InvalidJadException e) {
                    report(9);
                    throw e;
                }
            }
        }
        r.state = 10;
    }

    /**
     * The descriptor's certificate chains, tried in order until one verifies
     * against the code-signing roots; undecodable certificates are reason 5.
     */
    private void verifyCertificates() throws IOException {
        InstallRequest r = request();
        if (r.chainReport != null) {
            return;
        }
        r.chainErrors = new StringBuffer();
        for (int n = 1; ; n++) {
            int count = 0;
            for (int m = 1; ; m++) {
                String text = r.attributes.get("MIDlet-Certificate-" + n + "-" + m);
                if (text == null) {
                    break;
                }
                try {
                    Base64.decode(text);
                } catch (IOException e) {
                    throw new InvalidJadException(5, e.getMessage());
                } catch (RuntimeException e) {
                    throw new InvalidJadException(5, e.getMessage());
                }
                count++;
            }
            if (count == 0) {
                if (n == 1) {
                    throw new InvalidJadException(4, "MIDlet-Certificate-");
                }
                throw new InvalidJadException(56, r.chainErrors.toString());
            }
            String refused = InstallerRuntime.verifyChain(r, n);
            if (refused == null) {
                r.chainReport = r.chainErrors.toString();
                return;
            }
            r.chainErrors.append(refused).append('\n');
        }
    }

    /** State 10: the permissions the descriptor names, against a domain without stored answers. */
    void firstPermissionPass() throws IOException {
        InstallRequest r = request();
        r.state = 9;
        String required = r.attributes.get("MIDlet-Permissions");
        if (required == null) {
            return;
        }
        ProtectionDomain pd = new ProtectionDomain(InstallerRuntime.domainOverride(r.domain), null, null);
        StringBuffer ask = new StringBuffer();
        checkPermissions(required, ask, pd, true);
        String optional = r.attributes.get("MIDlet-Permissions-Opt");
        if (optional == null) {
            return;
        }
        checkPermissions(optional, ask, pd, false);
        r.permissions = r.signed ? pd.finishRequests() : InstallerRuntime.permissionText(pd);
        r.protectionDomain = pd;
        if (ask.length() > 0 && !r.force) {
            r.pendingException = new InvalidJadException(60, AmsText.get(85, ask.toString()));
        }
    }

    /**
     * Requests each permission of a comma-separated list: a required one the
     * domain never grants (or does not know) is reason 58; those that need
     * the user go into ask by their short names, once.
     */
    private void checkPermissions(String list, StringBuffer ask, ProtectionDomain pd, boolean required)
            throws IOException {
        if (list == null || list.length() == 0) {
            return;
        }
        String before = ask.toString();
        String[] items = com.torv.util.StringUtil.splitAndTrim(list, ',', true);
        for (int i = 0; i < items.length; i++) {
            String item = items[i];
            String shortName = ProtectionDomain.shortPermissionName(item);
            if (before.indexOf(shortName) >= 0) {
                continue;
            }
            int answer = pd.requestPermission(item);
            if (answer == -1) {
                if (required) {
                    throw fail(10, 58, item);
                }
            } else if (answer == 1) {
                ask.append(shortName).append('\n');
            }
        }
    }

    /** State 11: room for the suite, and the descriptor's own request for confirmation. */
    void checkStorage() throws IOException {
        InstallRequest r = request();
        long dataSize = 0;
        String data = r.attributes.get("MIDlet-Data-Size");
        if (data != null) {
            try {
                dataSize = Integer.parseInt(data);
            } catch (NumberFormatException e) {
                throw fail(22, 29, "MIDlet-Data-Size");
            }
            if (dataSize < 0) {
                throw fail(22, 29, "MIDlet-Data-Size");
            }
        }
        long needed = 2L * r.descriptorBytes.length + dataSize;
        if (!r.jarOnly) {
            needed += r.jarSize;
        }
        if (needed > Storage.getFreeSpace()) {
            throw fail(1, 30, InstallDownload.kilobytes(needed));
        }
        String confirm = r.attributes.get("MIDlet-Install-Confirm");
        r.state = 12;
        // "-force" typed on the command line is the user's answer; other requests always ask.
        if (confirm != null && !(r.force && (r.origin & 1) != 0)) {
            r.pendingException = new InvalidJadException(44, confirm);
        }
    }

    /** State 14: a signed descriptor's archive signature. */
    void archiveSignature() throws IOException {
        InstallRequest r = request();
        if (r.attributes.get(SIGNATURE) != null) {
            try {
                verifyCertificates();
                InstallerRuntime.verifyArchiveSignature(r);
            } catch (InvalidJadException e) {
                report(9);
                throw e;
            }
        }
        r.state = 15;
    }

    /** State 15: the archive's manifest merged with the descriptor, then what the device supports. */
    void mergeManifest() throws IOException {
        InstallRequest r = request();
        byte[] manifest = installer.download().readManifest(r.tempJarPath, 30);
        int code = r.attributes.parseManifest(new ByteArrayInputStream(manifest));
        String name = r.attributes.get("MIDlet-Name");
        if (name != null) {
            r.suiteName = name;
        }
        if (code != 0) {
            throw fail(5, code, null);
        }
        checkExecutionEnvironment(r.attributes);
        checkPlatform(r.attributes);
        r.state = 17;
    }

    /** Profile, configuration and MIDlet entries the device can run. */
    private void checkPlatform(AppDescriptor a) throws IOException {
        InstallRequest r = request();
        String profile = a.get("MicroEdition-Profile");
        String[] tokens = com.torv.util.StringUtil.splitAndTrim(profile == null ? "" : profile, ' ', true);
        for (int i = 0; i < tokens.length; i++) {
            if (!tokens[i].equals("MIDP-1.0") && !tokens[i].equals("MIDP-2.0")) {
                throw fail(8, 40, profile);
            }
        }
        if (profile != null && profile.indexOf("MIDP-1.0") >= 0 && !r.signed) {
            r.domain = InstallerRuntime.domainOverride("midp1");
        }
        String configuration = a.get("MicroEdition-Configuration");
        int wanted = versionNumber(configuration, "CLDC-");
        int device = versionNumber(System.getProperty("microedition.configuration"), "CLDC-");
        if (wanted == -1 || wanted > device) {
            throw fail(8, 40, configuration);
        }
        for (int n = 1; ; n++) {
            String entry = a.get("MIDlet-" + n);
            if (entry == null) {
                break;
            }
            String[] f = fields(entry, 3);
            if (f[0] == null || f[0].length() == 0 || f[2] == null || f[2].length() == 0) {
                throw fail(30, 29, "MIDlet-" + n);
            }
        }
    }

    /** prefix + major.minor as major * 1000 + minor; -1 when text is not of that form. */
    static int versionNumber(String text, String prefix) {
        if (text == null || !text.startsWith(prefix)) {
            return -1;
        }
        String rest = text.substring(prefix.length());
        int dot = rest.indexOf('.');
        if (dot < 0) {
            return -1;
        }
        try {
            int major = Integer.parseInt(rest.substring(0, dot));
            int minor = Integer.parseInt(rest.substring(dot + 1));
            if (major < 0 || minor < 0 || minor > 999 || major > 1000000) {
                return -1;
            }
            return major * 1000 + minor;
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    /** The first count comma-separated fields of text, trimmed; missing ones null. */
    static String[] fields(String text, int count) {
        String[] result = new String[count];
        int start = 0;
        for (int i = 0; i < count && start <= text.length(); i++) {
            int comma = text.indexOf(',', start);
            int end = comma < 0 ? text.length() : comma;
            result[i] = text.substring(start, end).trim();
            if (comma < 0) {
                break;
            }
            start = comma + 1;
        }
        return result;
    }

    /** State 17: the permissions not yet decided, and the push registrations. */
    void secondPermissionPass() throws IOException {
        InstallRequest r = request();
        StringBuffer ask = new StringBuffer();
        boolean asked = r.protectionDomain != null;
        if (!asked) {
            ProtectionDomain pd = new ProtectionDomain(InstallerRuntime.domainOverride(r.domain), null, null);
            checkPermissions(r.attributes.get("MIDlet-Permissions"), ask, pd, true);
            checkPermissions(r.attributes.get("MIDlet-Permissions-Opt"), ask, pd, false);
            r.protectionDomain = pd;
            if (r.signed) {
                r.permissions = pd.finishRequests();
            }
        }
        registerPush(ask);
        r.state = 18;
        if (!asked && ask.length() > 0 && !r.force) {
            r.pendingException = new InvalidJadException(60, AmsText.get(85, ask.toString()));
        }
    }

    /** Each "MIDlet-Push-" n must name a MIDlet class of the suite before it is registered. */
    private void registerPush(StringBuffer ask) throws IOException {
        InstallRequest r = request();
        InstallerRuntime.dropOrphanPush();
        for (int n = 1; ; n++) {
            String entry = r.attributes.get("MIDlet-Push-" + n);
            if (entry == null) {
                return;
            }
            String className = fields(entry, 3)[1];
            if (!isMidletClass(className)) {
                throw fail(11, 51, "No MIDlet \"" + className + "\" found.");
            }
            if (!InstallerRuntime.registerPush(r, entry)) {
                throw fail(11, 50, entry);
            }
        }
    }

    private boolean isMidletClass(String className) {
        if (className == null) {
            return false;
        }
        for (int n = 1; ; n++) {
            String entry = request().attributes.get("MIDlet-" + n);
            if (entry == null) {
                return false;
            }
            if (className.equals(fields(entry, 3)[2])) {
                return true;
            }
        }
    }
}
