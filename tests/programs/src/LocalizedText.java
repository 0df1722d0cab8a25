import com.torv.i18n.AmsText;
import com.torv.i18n.MessageFormatter;

/**
 * Prints the locale the runtime publishes and a few of its own texts, as
 * the language the environment names selects them: the manager's "Open"
 * (4-65), a text found nowhere (7-3) and a text of a refused group (5-65).
 */
public final class LocalizedText {
    public static void main(String[] args) {
        System.out.println("locale " + System.getProperty("microedition.locale"));
        System.out.println("4-65 " + AmsText.get(65));
        System.out.println("7-3 " + MessageFormatter.pimText(3));
        System.out.println("5-65 " + MessageFormatter.getInstance().format(5, 65, null));
    }

    private LocalizedText() {
    }
}
