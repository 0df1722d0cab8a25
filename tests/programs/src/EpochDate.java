import java.util.Date;

/** Prints the epoch as the default time zone sees it. */
public class EpochDate {
    public static void main(String[] args) {
        System.out.println(new Date(0).toString());
    }
}
