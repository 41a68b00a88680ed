// /school: school administration.
import { SchoolPage } from '@/components/school/SchoolPage';

export default SchoolPage;
