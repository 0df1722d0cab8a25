/** A thread that is made but never started keeps nothing alive: main's return ends the program. */
public class UnstartedThread {
    public static void main(String[] args) {
        new Thread();
        System.out.println("main returns");
    }
}
